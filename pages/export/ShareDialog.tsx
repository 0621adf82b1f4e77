import { useRef, useState, type FormEvent } from 'react';
import { Modal } from '../shell/Modal';
import { useToastStore } from '../state/toastStore';
import { SHARE_FAILED, shareByEmail } from '../service/share';
import type { ExportNote } from './exportNote';

const MESSAGE_LIMIT = 500;

/** "Share via email": the recipient and an optional message, sent through the web service. */
export function ShareDialog({ note, open, onClose }: { note: ExportNote; open: boolean; onClose: () => void }) {
  const [to, setTo] = useState('');
  const [message, setMessage] = useState('');
  const [sending, setSending] = useState(false);
  const recipientRef = useRef<HTMLInputElement>(null);

  const close = () => {
    if (sending) return;
    setTo('');
    setMessage('');
    onClose();
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (sending || !to.trim()) return;
    setSending(true);
    try {
      await shareByEmail({ to, title: note.title, content: note.content, message });
      useToastStore.getState().addToast('Email sent successfully', 'success');
      setTo('');
      setMessage('');
      setSending(false);
      onClose();
    } catch (error) {
      setSending(false);
      useToastStore.getState().addToast(error instanceof Error && error.message ? error.message : SHARE_FAILED, 'error');
    }
  };

  return (
    <Modal open={open} onClose={close} title="Share via email" width="sm" initialFocusRef={recipientRef}>
      <form className="share-form" onSubmit={(event) => void submit(event)}>
        <label className="share-form__field">
          <span className="share-form__label">Recipient email</span>
          <input
            ref={recipientRef}
            type="email"
            required
            className="text-input"
            placeholder="friend@example.com"
            value={to}
            disabled={sending}
            onChange={(event) => setTo(event.target.value)}
          />
        </label>
        <label className="share-form__field">
          <span className="share-form__label">Personal message (optional)</span>
          <textarea
            className="text-input share-form__message"
            rows={3}
            maxLength={MESSAGE_LIMIT}
            placeholder="Add a note for the recipient..."
            value={message}
            disabled={sending}
            onChange={(event) => setMessage(event.target.value)}
          />
        </label>
        <div className="share-form__actions">
          <button type="button" className="btn btn--secondary" onClick={close} disabled={sending}>
            Cancel
          </button>
          <button type="submit" className="btn btn--primary" disabled={sending}>
            {sending ? 'Sending...' : 'Send'}
          </button>
        </div>
      </form>
    </Modal>
  );
}
