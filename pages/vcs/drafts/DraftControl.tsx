import { useEffect, useRef, useState } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { Popover } from '../../shell/Popover';
import { GitBranchIcon } from '../../shell/icons';
import { useToastStore } from '../../state/toastStore';
import { useDraftDialog } from './DraftDialogs';
import { messageOf } from './draftMessages';
import { useDraftsStore } from './useDraftsStore';

/** The branch pill of the editor toolbar and its menu. */
export function DraftControl() {
  const { drafts, activeDraft, isSwitching, baseBranch } = useDraftsStore(
    useShallow((s) => ({ drafts: s.drafts, activeDraft: s.activeDraft, isSwitching: s.isSwitching, baseBranch: s.baseBranch })),
  );
  const [menuOpen, setMenuOpen] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);
  const mainName = baseBranch ?? 'main';

  useEffect(() => {
    void useDraftsStore.getState().loadDrafts();
  }, []);

  if (isSwitching) {
    return (
      <span className="draft-pill draft-pill--busy" role="status">
        <span className="draft-spinner" aria-hidden="true" />
        Switching...
      </span>
    );
  }

  const switchTo = async (work: () => Promise<void>, success: string) => {
    setMenuOpen(false);
    try {
      await work();
      useToastStore.getState().addToast(success, 'success');
    } catch (error) {
      useToastStore.getState().addToast(messageOf(error, 'Failed to switch'), 'error');
    }
  };
  const openDialog = (kind: 'new' | 'publish' | 'discard') => {
    setMenuOpen(false);
    useDraftDialog.getState().show(kind);
  };

  return (
    <>
      <button
        ref={anchor}
        type="button"
        className={`draft-pill${activeDraft ? ' draft-pill--draft' : ''}`}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        title={activeDraft ? `Draft: ${activeDraft.displayName}` : 'Drafts'}
        onClick={() => setMenuOpen((open) => !open)}
      >
        <GitBranchIcon size={14} />
        <span className="draft-pill__name">{activeDraft ? activeDraft.displayName : mainName}</span>
      </button>
      <Popover open={menuOpen} anchor={anchor} onClose={() => setMenuOpen(false)} className="draft-menu" role="menu" aria-label="Drafts">
        <button
          type="button"
          role="menuitem"
          className="draft-menu__item"
          onClick={() => (activeDraft ? switchTo(() => useDraftsStore.getState().switchToMain(), `Switched to ${mainName}`) : setMenuOpen(false))}
        >
          <span className={`draft-dot${activeDraft ? '' : ' draft-dot--main'}`} aria-hidden="true" />
          <span className="draft-menu__label">{mainName}</span>
          {!activeDraft && <span className="draft-menu__current">current</span>}
        </button>
        {drafts.length > 0 && (
          <>
            <div className="draft-menu__divider" role="separator" />
            <div className="draft-menu__heading">Drafts</div>
            {drafts.map((draft) => {
              const current = draft.name === activeDraft?.name;
              return (
                <button
                  key={draft.name}
                  type="button"
                  role="menuitem"
                  className="draft-menu__item"
                  onClick={() => (current ? setMenuOpen(false) : switchTo(() => useDraftsStore.getState().switchToDraft(draft.name), 'Switched to draft'))}
                >
                  <span className={`draft-dot${current ? ' draft-dot--draft' : ''}`} aria-hidden="true" />
                  <span className="draft-menu__label">{draft.displayName}</span>
                  {current && <span className="draft-menu__current">current</span>}
                </button>
              );
            })}
          </>
        )}
        <div className="draft-menu__divider" role="separator" />
        <button type="button" role="menuitem" className="draft-menu__item" onClick={() => openDialog('new')}>
          <span className="draft-menu__plus" aria-hidden="true">+</span>
          <span className="draft-menu__label">New draft...</span>
        </button>
        {activeDraft && (
          <>
            <button type="button" role="menuitem" className="draft-menu__item draft-menu__item--publish" onClick={() => openDialog('publish')}>
              <span className="draft-menu__label">Publish draft</span>
            </button>
            <button type="button" role="menuitem" className="draft-menu__item draft-menu__item--discard" onClick={() => openDialog('discard')}>
              <span className="draft-menu__label">Discard draft</span>
            </button>
          </>
        )}
      </Popover>
    </>
  );
}
