import { useEffect } from 'react';
import { useSettingsStore } from '../../state/settingsStore';
import { useUIStore } from '../../state/uiStore';
import type { Attachment } from '../../storage/format/types';
import { useAttachmentStore } from './attachmentStore';
import { useAttachmentUrl } from './useObjectUrl';
import { attachmentIcon, formatAttachmentSize } from './uploadRules';
import './attachments.css';

/** The open note's attachments above or below the body; hidden while there are none. */
export function AttachmentBar({ noteId }: { noteId: string }) {
  const listedNote = useAttachmentStore((s) => s.noteId);
  const attachments = useAttachmentStore((s) => s.attachments);
  const collapsed = useUIStore((s) => s.attachmentBarCollapsed);
  const size = useSettingsStore((s) => s.attachmentSize);

  useEffect(() => {
    void useAttachmentStore.getState().load(noteId);
  }, [noteId]);

  if (listedNote !== noteId || attachments.length === 0) return null;
  const images = attachments.filter((a) => a.fileType.startsWith('image/'));
  const others = attachments.filter((a) => !a.fileType.startsWith('image/'));

  return (
    <section className={`attachment-bar attachment-bar--${size}`} aria-label="Attachments">
      <button
        type="button"
        className="attachment-bar__header"
        aria-expanded={!collapsed}
        onClick={() => useUIStore.getState().toggleAttachmentBar()}
      >
        <PaperClip />
        <span>Attachments ({attachments.length})</span>
        <span className={`attachment-bar__chevron${collapsed ? '' : ' is-open'}`} aria-hidden="true">
          ›
        </span>
      </button>
      {!collapsed && (
        <>
          {size === 'small' ? (
            <ul className="attachment-bar__rows">
              {attachments.map((a) => (
                <li key={a.id}>
                  <AttachmentRow attachment={a} />
                </li>
              ))}
            </ul>
          ) : (
            <>
              {images.length > 0 && (
                <div className="attachment-bar__grid">
                  {images.map((a) => (
                    <ImageCard key={a.id} attachment={a} />
                  ))}
                </div>
              )}
              {others.length > 0 && (
                <div className="attachment-bar__files">
                  {others.map((a) => (
                    <FileCard key={a.id} attachment={a} />
                  ))}
                </div>
              )}
            </>
          )}
          <p className="attachment-bar__note">Images are compressed for reference only. Scrivlo is a notebook, not file storage.</p>
        </>
      )}
    </section>
  );
}

function open(attachment: Attachment) {
  useUIStore.getState().openViewer(attachment);
}

function DeleteButton({ attachment }: { attachment: Attachment }) {
  return (
    <button
      type="button"
      className="attachment-delete"
      aria-label={`Delete ${attachment.fileName}`}
      title="Delete attachment"
      onClick={(event) => {
        event.stopPropagation();
        void useAttachmentStore.getState().deleteAttachment(attachment.id);
      }}
    >
      ×
    </button>
  );
}

function AttachmentRow({ attachment }: { attachment: Attachment }) {
  return (
    <div className="attachment-row" role="button" tabIndex={0} onClick={() => open(attachment)} onKeyDown={(e) => e.key === 'Enter' && open(attachment)}>
      <span className="attachment-row__icon" aria-hidden="true">
        {attachmentIcon(attachment.fileType)}
      </span>
      <span className="attachment-row__name" title={attachment.fileName}>
        {attachment.fileName}
      </span>
      <span className="attachment-row__size">{formatAttachmentSize(attachment.fileSize)}</span>
      <DeleteButton attachment={attachment} />
    </div>
  );
}

function ImageCard({ attachment }: { attachment: Attachment }) {
  const url = useAttachmentUrl(attachment.noteId, attachment.fileName, attachment.fileType);
  return (
    <div className="attachment-card attachment-card--image" role="button" tabIndex={0} title={attachment.fileName} onClick={() => open(attachment)} onKeyDown={(e) => e.key === 'Enter' && open(attachment)}>
      {/* An SVG is only ever drawn through <img>, where its scripts cannot run. */}
      {url ? <img src={url} alt={attachment.fileName} /> : <span className="attachment-card__placeholder" aria-hidden="true">🖼️</span>}
      <DeleteButton attachment={attachment} />
    </div>
  );
}

function FileCard({ attachment }: { attachment: Attachment }) {
  return (
    <div className="attachment-card attachment-card--file" role="button" tabIndex={0} title={attachment.fileName} onClick={() => open(attachment)} onKeyDown={(e) => e.key === 'Enter' && open(attachment)}>
      <span className="attachment-card__icon" aria-hidden="true">
        {attachmentIcon(attachment.fileType)}
      </span>
      <span className="attachment-card__text">
        <span className="attachment-card__name">{attachment.fileName}</span>
        <span className="attachment-card__size">{formatAttachmentSize(attachment.fileSize)}</span>
      </span>
      <DeleteButton attachment={attachment} />
    </div>
  );
}

function PaperClip() {
  return (
    <svg width="15" height="15" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d="M21 11.5l-8.6 8.6a5 5 0 01-7.1-7.1l8.6-8.6a3.3 3.3 0 014.7 4.7l-8.6 8.6a1.7 1.7 0 01-2.4-2.4l7.9-7.9" />
    </svg>
  );
}
