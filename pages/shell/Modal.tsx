import {
  useEffect,
  useId,
  useRef,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import { createPortal } from 'react-dom';
import { focusableWithin, restoreFocus, trapTabKey } from './focus';
import { CloseIcon } from './icons';
import { useDismissLayer } from './useDismissLayer';

const WIDTHS = { sm: 400, md: 520, lg: 720, xl: 960 } as const;

export interface ModalProps {
  open: boolean;
  /** Called on the close button, Escape and a click on the backdrop. */
  onClose: () => void;
  title: ReactNode;
  children?: ReactNode;
  /** Action row under the body, e.g. Cancel / Save buttons. */
  footer?: ReactNode;
  /** Card width: a preset or pixels. Default "md" (520 px). */
  width?: keyof typeof WIDTHS | number;
  /** Element to focus on open; default the first focusable element of the body, else the card. */
  initialFocusRef?: RefObject<HTMLElement | null>;
  /** Default true. */
  closeOnBackdrop?: boolean;
  /** Default true. */
  closeOnEscape?: boolean;
  /** Hides the title row's close button (the dialog must then offer its own way out). */
  hideCloseButton?: boolean;
  className?: string;
  /** Id of an element describing the dialog, for screen readers. */
  describedBy?: string;
}

let scrollLocks = 0;
let savedOverflow = '';

function lockScroll(): () => void {
  if (scrollLocks++ === 0) {
    savedOverflow = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
  }
  return () => {
    if (--scrollLocks === 0) document.body.style.overflow = savedOverflow;
  };
}

/** A card centred over a dimmed backdrop, rendered into document.body. */
export function Modal(props: ModalProps) {
  if (!props.open) return null;
  return createPortal(<ModalCard {...props} />, document.body);
}

function ModalCard({
  onClose,
  title,
  children,
  footer,
  width = 'md',
  initialFocusRef,
  closeOnBackdrop = true,
  closeOnEscape = true,
  hideCloseButton = false,
  className,
  describedBy,
}: ModalProps) {
  const titleId = useId();
  const cardRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  const pressStartedOnBackdrop = useRef(false);

  useDismissLayer({
    active: true,
    outsidePress: false,
    refs: [cardRef],
    onDismiss: () => {
      if (closeOnEscape) onClose();
    },
  });

  useEffect(() => {
    const previouslyFocused = document.activeElement;
    const card = cardRef.current;
    const target =
      initialFocusRef?.current ??
      (bodyRef.current && focusableWithin(bodyRef.current)[0]) ??
      (card && focusableWithin(card).find((el) => !el.dataset.modalClose)) ??
      card;
    target?.focus({ preventScroll: true });
    const unlock = lockScroll();
    return () => {
      unlock();
      restoreFocus(previouslyFocused);
    };
    // Focus moves once, when the dialog opens, and returns when it closes.
  }, []);

  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (cardRef.current) trapTabKey(event.nativeEvent, cardRef.current);
  };

  // A drag that starts inside the card and ends on the backdrop (selecting text) must not close.
  const onBackdropMouseDown = (event: ReactMouseEvent) => {
    pressStartedOnBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdropClick = (event: ReactMouseEvent) => {
    const fromBackdrop = pressStartedOnBackdrop.current && event.target === event.currentTarget;
    pressStartedOnBackdrop.current = false;
    if (fromBackdrop && closeOnBackdrop) onClose();
  };

  const maxWidth = typeof width === 'number' ? width : WIDTHS[width];

  return (
    <div
      className="modal-backdrop"
      data-testid="modal-backdrop"
      onMouseDown={onBackdropMouseDown}
      onClick={onBackdropClick}
    >
      <div
        ref={cardRef}
        className={className ? `modal ${className}` : 'modal'}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={describedBy}
        tabIndex={-1}
        style={{ maxWidth }}
        onKeyDown={onKeyDown}
      >
        <div className="modal__header">
          <h2 id={titleId} className="modal__title">
            {title}
          </h2>
          {!hideCloseButton && (
            <button
              type="button"
              className="icon-btn modal__close"
              aria-label="Close"
              data-modal-close="true"
              onClick={onClose}
            >
              <CloseIcon size={18} />
            </button>
          )}
        </div>
        <div ref={bodyRef} className="modal__body">
          {children}
        </div>
        {footer && <div className="modal__footer">{footer}</div>}
      </div>
    </div>
  );
}
