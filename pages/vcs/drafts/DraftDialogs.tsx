import { useEffect, useRef, useState, type FormEvent } from 'react';
import { create } from 'zustand';
import { Modal } from '../../shell/Modal';
import { useToastStore } from '../../state/toastStore';
import { draftSlug } from './draftNames';
import { messageOf } from './draftMessages';
import { useDraftsStore } from './useDraftsStore';

type DialogKind = 'new' | 'publish' | 'discard';

/** Which draft dialog is open. Kept outside the control: the control leaves with the open note during a switch. */
export const useDraftDialog = create<{ open: DialogKind | null; show(kind: DialogKind | null): void }>()((set) => ({
  open: null,
  show: (open) => set({ open }),
}));

const close = () => useDraftDialog.getState().show(null);
const toast = (message: string, kind: 'success' | 'error' | 'info') => useToastStore.getState().addToast(message, kind);

function NewDraftDialog() {
  const isSwitching = useDraftsStore((s) => s.isSwitching);
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const slug = draftSlug(name);
  const typed = name.toLowerCase().trim();

  useEffect(() => input.current?.focus(), []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!slug || isSwitching) return;
    setError(null);
    try {
      await useDraftsStore.getState().createDraft(name);
      close();
      toast('Draft started', 'success');
    } catch (failure) {
      setError(messageOf(failure, 'Failed to create draft'));
    }
  };

  return (
    <Modal
      open
      onClose={close}
      title="New draft"
      width="sm"
      initialFocusRef={input}
      footer={
        <>
          <button type="button" className="btn btn--secondary btn--small" onClick={close}>
            Cancel
          </button>
          <button type="submit" form="new-draft-form" className="btn btn--primary btn--small" disabled={!slug || isSwitching}>
            {isSwitching ? 'Creating...' : 'Create draft'}
          </button>
        </>
      }
    >
      <form id="new-draft-form" className="draft-form" onSubmit={submit}>
        <p className="draft-form__intro">Create a draft to experiment freely. Your main notes stay untouched until you publish.</p>
        <label className="draft-form__label" htmlFor="new-draft-name">
          Draft name
        </label>
        <input
          id="new-draft-name"
          ref={input}
          className="draft-form__input"
          placeholder="e.g. blog-rewrite"
          value={name}
          autoComplete="off"
          spellCheck={false}
          onChange={(e) => setName(e.target.value)}
        />
        {slug && slug !== typed && <p className="draft-form__hint">Branch: draft/{slug}</p>}
        {error && (
          <p className="draft-form__error" role="alert">
            {error}
          </p>
        )}
      </form>
    </Modal>
  );
}

function ConfirmDialog({ kind }: { kind: 'publish' | 'discard' }) {
  const activeDraft = useDraftsStore((s) => s.activeDraft);
  const isSwitching = useDraftsStore((s) => s.isSwitching);
  const name = activeDraft?.displayName ?? '';
  const publish = kind === 'publish';

  const confirm = async () => {
    if (!activeDraft) return;
    const drafts = useDraftsStore.getState();
    try {
      if (publish) {
        await drafts.publishDraft(activeDraft.name);
        close();
        if (useDraftsStore.getState().githubConflict) toast('Merge conflicts detected — resolve below', 'info');
        else toast('Draft published', 'success');
      } else {
        await drafts.discardDraft(activeDraft.name);
        close();
        toast('Draft discarded', 'success');
      }
    } catch (failure) {
      toast(messageOf(failure, publish ? 'Failed to publish' : 'Failed to discard'), 'error');
    }
  };

  return (
    <Modal
      open
      onClose={close}
      title={publish ? 'Publish draft' : 'Discard draft'}
      width="sm"
      footer={
        <>
          <button type="button" className="btn btn--secondary btn--small" onClick={close}>
            Cancel
          </button>
          <button type="button" className={`btn ${publish ? 'btn--primary' : 'btn--danger'} btn--small`} disabled={isSwitching || !activeDraft} onClick={confirm}>
            {isSwitching ? 'Working...' : publish ? 'Publish' : 'Discard'}
          </button>
        </>
      }
    >
      <p>
        {publish
          ? `Publish "${name}"? This merges your changes into main.`
          : `Discard "${name}"? All changes on this draft will be permanently deleted.`}
      </p>
    </Modal>
  );
}

export function DraftDialogs() {
  const open = useDraftDialog((s) => s.open);
  if (open === 'new') return <NewDraftDialog />;
  if (open === 'publish' || open === 'discard') return <ConfirmDialog kind={open} />;
  return null;
}
