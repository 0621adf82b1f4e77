import type { ReactNode } from 'react';
import { useUIStore, type ViewerAttachment } from '../../state/uiStore';
import { SimpleAttachmentViewer } from './SimpleAttachmentViewer';

export type AttachmentViewerRender = (attachment: ViewerAttachment, onClose: () => void) => ReactNode;

/** The attachment open in the UI store's viewer, drawn by `render` when given, else the simple viewer. */
export function AttachmentViewerSlot({ render }: { render?: AttachmentViewerRender }) {
  const attachment = useUIStore((s) => s.viewerAttachment);
  if (!attachment) return null;
  const close = () => useUIStore.getState().closeViewer();
  return render ? <>{render(attachment, close)}</> : <SimpleAttachmentViewer key={attachment.id} attachment={attachment} onClose={close} />;
}
