import { useRef, type ReactNode } from 'react';
import { useDismissLayer } from '../../shell/useDismissLayer';
import { useUIStore, type UIState } from '../../state/uiStore';
import { useWideLayout } from '../sidebar/useWideLayout';

/** The right-hand panels other features supply; a panel without content is never shown. */
export interface RightPanelSlots {
  versionHistory?: ReactNode;
  outline?: ReactNode;
  sync?: ReactNode;
  chat?: ReactNode;
}

type PanelName = keyof RightPanelSlots;

const PANELS: { name: PanelName; label: string; isOpen: (s: UIState) => boolean; close: (s: UIState) => void }[] = [
  { name: 'versionHistory', label: 'Version History', isOpen: (s) => s.versionHistoryOpen, close: (s) => s.setVersionHistoryOpen(false) },
  { name: 'outline', label: 'Outline', isOpen: (s) => s.outlinePanelOpen, close: (s) => s.setOutlinePanelOpen(false) },
  { name: 'sync', label: 'Git Sync', isOpen: (s) => s.syncPanelOpen, close: (s) => s.setSyncPanelOpen(false) },
  { name: 'chat', label: 'AI Chat', isOpen: (s) => s.chatPanelOpen, close: (s) => s.setChatPanelOpen(false) },
];

/**
 * The one open right-hand panel: docked beside the editor in wide windows, else a drawer from
 * the right over a dimmed backdrop that closes it. Escape closes it in both layouts.
 */
export function RightPanelHost({ panels }: { panels: RightPanelSlots }) {
  const wide = useWideLayout();
  const openName = useUIStore((s) => PANELS.find((panel) => panel.isOpen(s))?.name ?? null);
  const panelRef = useRef<HTMLElement>(null);
  const open = PANELS.find((panel) => panel.name === openName && panels[panel.name] !== undefined) ?? null;
  const close = () => {
    if (open) open.close(useUIStore.getState());
  };

  useDismissLayer({ active: open !== null, outsidePress: false, refs: [panelRef], onDismiss: close });

  if (!open) return null;
  const content = panels[open.name];
  // One shape in both layouts: a change of layout keeps the panel, and what is typed in it.
  return (
    <>
      {!wide && <div className="drawer-backdrop drawer-backdrop--open right-panel__backdrop" aria-hidden="true" onClick={close} />}
      <aside ref={panelRef} className={`right-panel right-panel--${wide ? 'docked' : 'drawer'}`} aria-label={open.label} data-panel={open.name}>
        {content}
      </aside>
    </>
  );
}
