import type { Editor } from '@tiptap/core';
import { useId, useRef, useState } from 'react';
import { Modal } from '../../shell/Modal';
import { applyLink, currentLinkAddress, removeLink } from './editorCommands';

export interface LinkDialogProps {
  editor: Editor;
  open: boolean;
  onClose: () => void;
}

/** "Insert Link": an address for the link at the cursor or over the selection. */
export function LinkDialog({ editor, open, onClose }: LinkDialogProps) {
  return open ? <LinkDialogCard editor={editor} onClose={onClose} /> : null;
}

function LinkDialogCard({ editor, onClose }: { editor: Editor; onClose: () => void }) {
  const [url, setUrl] = useState('');
  const inputRef = useRef<HTMLInputElement>(null);
  const fieldId = useId();
  const inLink = currentLinkAddress(editor) !== null;

  const insert = () => {
    if (!url.trim()) return;
    applyLink(editor, url);
    onClose();
  };

  return (
    <Modal
      open
      onClose={onClose}
      title="Insert Link"
      width="sm"
      initialFocusRef={inputRef}
      footer={
        <>
          {inLink && (
            <button
              type="button"
              className="btn btn--ghost btn--small link-dialog__remove"
              onClick={() => {
                removeLink(editor);
                onClose();
              }}
            >
              Remove Link
            </button>
          )}
          <button type="button" className="btn btn--secondary btn--small" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn--primary btn--small" disabled={!url.trim()} onClick={insert}>
            Insert
          </button>
        </>
      }
    >
      <form
        className="link-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          insert();
        }}
      >
        <label htmlFor={fieldId} className="link-dialog__label">
          URL
        </label>
        <input
          id={fieldId}
          ref={inputRef}
          className="editor-text-field"
          type="text"
          inputMode="url"
          autoComplete="off"
          spellCheck={false}
          placeholder="https://example.com"
          value={url}
          onChange={(event) => setUrl(event.target.value)}
        />
      </form>
    </Modal>
  );
}
