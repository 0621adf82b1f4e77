import { useRef, useState } from 'react';
import { useDismissLayer } from '../../shell/useDismissLayer';
import { parseAttachmentPath, attachmentVaultPath } from '../../storage/format/attachmentPaths';
import { useToastStore } from '../../state/toastStore';
import { useAttachmentStore } from '../attachments/attachmentStore';
import { useAttachmentUrl } from '../attachments/useObjectUrl';
import type { NoteFieldControls } from '../screen/slots';
import { acceptedCover } from './tagInput';
import './metadata.css';

/** The address to draw a cover from: web and data addresses as they are, attachments read from the vault. */
function useCoverSource(cover: string | null, noteId: string): string | null {
  const safe = acceptedCover(cover, noteId);
  const attachment = safe && !/^(https?:|data:)/i.test(safe) ? parseAttachmentPath(safe) : null;
  const url = useAttachmentUrl(attachment?.noteId ?? null, attachment?.fileName ?? null, 'image/*');
  if (!safe) return null;
  return attachment ? url : safe;
}

/** The note's cover above the title, or a link to add one. */
export function CoverImage({ noteId, coverImage, setCoverImage }: NoteFieldControls) {
  const [picking, setPicking] = useState(false);
  const src = useCoverSource(coverImage, noteId);
  const anchorRef = useRef<HTMLDivElement>(null);

  return (
    <div className={`cover${coverImage ? ' cover--set' : ''}`} ref={anchorRef}>
      {coverImage ? (
        <div className="cover__image">
          {src && <img src={src} alt="" />}
          <div className="cover__actions">
            <button type="button" className="cover__action" onClick={() => setPicking(true)}>
              Change
            </button>
            <button type="button" className="cover__action" onClick={() => setCoverImage(null)}>
              Remove
            </button>
          </div>
        </div>
      ) : (
        <button type="button" className="cover__add" onClick={() => setPicking(true)}>
          + Add cover image
        </button>
      )}
      {picking && (
        <CoverPicker
          noteId={noteId}
          onClose={() => setPicking(false)}
          onPick={(cover) => {
            setCoverImage(cover);
            setPicking(false);
          }}
        />
      )}
    </div>
  );
}

function CoverPicker({ noteId, onPick, onClose }: { noteId: string; onPick: (cover: string) => void; onClose: () => void }) {
  const [url, setUrl] = useState('');
  const [busy, setBusy] = useState(false);
  const pickerRef = useRef<HTMLDivElement>(null);
  const fileRef = useRef<HTMLInputElement>(null);
  useDismissLayer({ active: true, refs: [pickerRef], onDismiss: onClose });

  const add = () => {
    const value = url.trim();
    if (value) onPick(value);
  };

  const upload = async (file: File | undefined) => {
    if (!file) return;
    if (!file.type.startsWith('image/')) {
      useToastStore.getState().addToast('Choose an image file for the cover.', 'error');
      return;
    }
    setBusy(true);
    const attachment = await useAttachmentStore.getState().uploadFile(noteId, file);
    setBusy(false);
    if (attachment) onPick(attachmentVaultPath(attachment.noteId, attachment.fileName));
  };

  return (
    <div className="cover-picker" ref={pickerRef} role="dialog" aria-label="Cover image">
      <button type="button" className="btn btn--secondary cover-picker__upload" disabled={busy} onClick={() => fileRef.current?.click()}>
        {busy ? 'Uploading...' : 'Upload image'}
      </button>
      <input ref={fileRef} type="file" accept="image/*" hidden onChange={(event) => void upload(event.target.files?.[0])} />
      <div className="cover-picker__row">
        <input
          className="cover-picker__field"
          placeholder="Paste image URL..."
          aria-label="Image URL"
          value={url}
          onChange={(event) => setUrl(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              add();
            }
          }}
        />
        <button type="button" className="btn btn--primary" onClick={add}>
          Add
        </button>
      </div>
    </div>
  );
}
