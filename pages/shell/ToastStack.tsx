import type { ComponentType } from 'react';
import { useToastStore, type Toast, type ToastType } from '../state/toastStore';
import { CheckCircleIcon, CloseIcon, ErrorCircleIcon, InfoIcon, WarningIcon, type IconProps } from './icons';

const ICONS: Record<ToastType, ComponentType<IconProps>> = {
  success: CheckCircleIcon,
  error: ErrorCircleIcon,
  warning: WarningIcon,
  info: InfoIcon,
};

function ToastItem({ toast, onClose }: { toast: Toast; onClose: (id: string) => void }) {
  const Icon = ICONS[toast.type] ?? InfoIcon;
  return (
    <div
      className={`toast toast--${toast.type}`}
      role={toast.type === 'error' ? 'alert' : 'status'}
      data-toast-type={toast.type}
    >
      <Icon size={18} className="toast__icon" />
      <p className="toast__message">{toast.message}</p>
      <button
        type="button"
        className="toast__close"
        aria-label="Dismiss notification"
        onClick={() => onClose(toast.id)}
      >
        <CloseIcon size={16} />
      </button>
    </div>
  );
}

/** The toasts of the page, stacked in the bottom right corner above everything else. */
export function ToastStack() {
  const toasts = useToastStore((s) => s.toasts);
  const removeToast = useToastStore((s) => s.removeToast);
  return (
    <section className="toast-stack" aria-label="Notifications" aria-live="polite" aria-relevant="additions">
      {toasts.map((toast) => (
        <ToastItem key={toast.id} toast={toast} onClose={removeToast} />
      ))}
    </section>
  );
}
