import type { MainScreenFeatures } from '../../workspace/main/features';
import { EXTERNAL_NOTE_ID } from '../../workspace/main/externalFile';
import { SimpleAttachmentViewer } from '../../workspace/main/SimpleAttachmentViewer';
import { AttachmentBar } from './AttachmentBar';
import { AttachmentViewer } from './AttachmentViewer';
import { FileDropLayer } from './FileDropLayer';
import { viewerType } from './viewerLoad';
import './attachments.css';

const FEATURES: MainScreenFeatures = {
  editor: { slots: { attachmentBar: (noteId) => <AttachmentBar noteId={noteId} /> } },
  // The PDF text it reads is shown by the enhancement panel.
  overlays: <FileDropLayer />,
  attachmentViewer: (attachment, onClose) =>
    // A file handed over by the system that is no PDF, image or audio is read as text, not downloaded.
    attachment.noteId === EXTERNAL_NOTE_ID && viewerType(attachment) === 'other' ? (
      <SimpleAttachmentViewer key={attachment.id} attachment={attachment} onClose={onClose} />
    ) : (
      <AttachmentViewer key={attachment.id} attachment={attachment} onClose={onClose} />
    ),
};

/** Attachments: the bar, the window-wide file drop, the PDF text extraction and the full viewer. */
export function useAttachmentsFeature(): MainScreenFeatures {
  return FEATURES;
}
