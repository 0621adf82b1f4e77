import { useEffect, useMemo, useState } from 'react';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { revealRawHtml } from '../../markdown/rawHtml';
import { sanitizeHtml } from '../../markdown/sanitize';
import { Modal } from '../../shell/Modal';
import type { ViewerAttachment } from '../../state/uiStore';
import { EXTERNAL_NOTE_ID } from './externalFile';
import { loadViewerFile, type ViewerFile, type ViewerSources } from './viewerFile';

type Shown = { state: 'loading' } | { state: 'error'; message: string } | { state: 'ready'; file: ViewerFile };

function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
}

/**
 * A plain viewer for one file: images, Markdown (rendered, sanitised) and text files; anything
 * else is named with its path. Escape, the close button and the backdrop close it.
 */
export function SimpleAttachmentViewer({
  attachment,
  onClose,
  sources,
}: {
  attachment: ViewerAttachment;
  onClose: () => void;
  /** Where files are read from; default the platform's file system and the open vault. */
  sources?: ViewerSources;
}) {
  const [shown, setShown] = useState<Shown>({ state: 'loading' });

  useEffect(() => {
    let current = true;
    setShown({ state: 'loading' });
    loadViewerFile(attachment, sources).then(
      (file) => current && setShown({ state: 'ready', file }),
      (error: unknown) => current && setShown({ state: 'error', message: failureText(error) }),
    );
    return () => {
      current = false;
    };
  }, [attachment, sources]);

  const external = attachment.noteId === EXTERNAL_NOTE_ID;
  return (
    <Modal
      open
      onClose={onClose}
      title={attachment.fileName}
      width="xl"
      className="attachment-viewer"
      footer={external ? <p className="attachment-viewer__path" title={attachment.storagePath}>{attachment.storagePath}</p> : undefined}
    >
      <div className="attachment-viewer__body" data-state={shown.state}>
        <ViewerBody shown={shown} name={attachment.fileName} />
      </div>
    </Modal>
  );
}

function ViewerBody({ shown, name }: { shown: Shown; name: string }) {
  if (shown.state === 'loading') return <p className="attachment-viewer__note">Loading...</p>;
  if (shown.state === 'error') {
    return (
      <p className="attachment-viewer__note attachment-viewer__note--error" role="alert">
        Could not open {name}: {shown.message}
      </p>
    );
  }
  const { file } = shown;
  switch (file.kind) {
    case 'image':
      return <ImageView blob={file.blob} name={name} />;
    case 'markdown':
      return <MarkdownView text={file.text} />;
    case 'text':
      return <pre className="attachment-viewer__text">{file.text}</pre>;
    case 'too-large':
      return <p className="attachment-viewer__note">This file is too large to preview ({file.size}).</p>;
    case 'none':
      return <p className="attachment-viewer__note">No preview is available for this type of file.</p>;
  }
}

function ImageView({ blob, name }: { blob: Blob; name: string }) {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    const objectUrl = URL.createObjectURL(blob);
    setUrl(objectUrl);
    return () => URL.revokeObjectURL(objectUrl);
  }, [blob]);
  return url ? <img className="attachment-viewer__image" src={url} alt={name} /> : null;
}

function MarkdownView({ text }: { text: string }) {
  const html = useMemo(() => sanitizeHtml(revealRawHtml(markdownToHtml(text))), [text]);
  return <div className="editor-content attachment-viewer__markdown" dangerouslySetInnerHTML={{ __html: html }} />;
}
