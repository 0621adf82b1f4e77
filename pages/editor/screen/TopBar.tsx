import type { ReactNode } from 'react';
import { useUIStore } from '../../state/uiStore';
import { SAVE_STATUS_TEXT } from './autosave';
import { EDITOR_TABS, modeForTab, visibleTab } from './modes';
import { SplitButton } from './SplitButton';
import { useSaveStatus, type LiveStatus } from './useAutosave';

export interface TopBarProps {
  status: LiveStatus;
  left?: ReactNode;
  /** Right-aligned buttons before the split view button. */
  beforeSplit?: ReactNode;
  /** Buttons between the split view button and the mode tabs. */
  afterSplit?: ReactNode;
  /** Whether the split view can be shown at this window width. */
  splitAvailable: boolean;
}

function ModeTabs() {
  const editorMode = useUIStore((s) => s.editorMode);
  const showPreview = useUIStore((s) => s.showMarkdownPreview);
  const current = visibleTab(editorMode, showPreview);
  return (
    <div className="mode-switcher" role="tablist" aria-label="Editor mode">
      {EDITOR_TABS.map(({ tab, label }) => (
        <button
          key={tab}
          type="button"
          role="tab"
          aria-selected={tab === current}
          className={`mode-switcher-tab${tab === current ? ' mode-switcher-tab-active' : ''}`}
          onClick={() => useUIStore.setState(modeForTab(tab))}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

/** The editor's top bar: other features' buttons, the split view, the mode tabs, the save status. */
export function TopBar({ status, left, beforeSplit, afterSplit, splitAvailable }: TopBarProps) {
  return (
    <header className="editor-topbar">
      <div className="editor-topbar__left">{left}</div>
      <div className="editor-topbar__right">
        {beforeSplit}
        {splitAvailable && <SplitButton />}
        {afterSplit}
        <ModeTabs />
        <SaveStatusText status={status} />
      </div>
    </header>
  );
}

function SaveStatusText({ status: live }: { status: LiveStatus }) {
  const status = useSaveStatus(live);
  return (
    <span className={`save-status${status === 'error' ? ' save-status--error' : ''}`} role="status">
      {SAVE_STATUS_TEXT[status]}
    </span>
  );
}
