import { Modal } from '../../shell/Modal';

export interface RestoreVersionDialogProps {
  open: boolean;
  busy?: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

export function RestoreVersionDialog({ open, busy = false, onCancel, onConfirm }: RestoreVersionDialogProps) {
  return (
    <Modal
      open={open}
      onClose={onCancel}
      title="Restore version"
      width="sm"
      footer={
        <>
          <button type="button" className="btn btn--secondary btn--small" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="btn btn--primary btn--small" disabled={busy} onClick={onConfirm}>
            {busy ? 'Restoring...' : 'Restore'}
          </button>
        </>
      }
    >
      <p>Restore this version? Your current content will be replaced. This creates a new save with the old content.</p>
    </Modal>
  );
}
