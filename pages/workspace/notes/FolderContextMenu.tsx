import type { Folder, FolderColor } from '../../storage/format/types';
import { FOLDER_COLORS } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { toggleFolderLock } from '../lock/lockActions';
import { ContextMenuFrame, type MenuPlacement, type Point } from './ContextMenuFrame';
import { uniqueFolderName } from './folderTree';
import './notes.css';

export const FOLDER_ICONS = ['📁', '📂', '📝', '📚', '📖', '✏️', '💡', '🎯', '🚀', '⭐', '🔥', '💎', '🏠', '💼', '🎨', '🎵', '📷', '🌱', '🧪', '📊', '🔒', '❤️', '🐛', '⚡'];

const COLOR_NAMES: Record<FolderColor, string> = { blue: 'Blue', green: 'Green', orange: 'Orange', purple: 'Purple', red: 'Red', teal: 'Teal' };

// At the pointer, but never closer than 220 px to the right edge or 340 px to the bottom.
const placeFolderMenu: MenuPlacement = (at) => ({
  x: Math.max(0, Math.min(at.x, window.innerWidth - 220)),
  y: Math.max(0, Math.min(at.y, window.innerHeight - 340)),
});

/** Colour, icon, "Add subfolder" and the lock for one folder. */
export function FolderContextMenu({ folder, at, onClose }: { folder: Folder; at: Point; onClose: () => void }) {
  // The live entry: colour and icon changes show at once while the menu stays open.
  const current = useWorkspaceStore((s) => s.folders.find((f) => f.path === folder.path)) ?? folder;
  const { updateFolderMeta } = useWorkspaceStore.getState();

  const addSubfolder = async () => {
    onClose();
    const { folders, createFolder } = useWorkspaceStore.getState();
    try {
      const made = await createFolder(uniqueFolderName('New Subfolder', folders), current.path);
      useUIStore.getState().setSelectedFolderId(made.path);
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
      useToastStore.getState().addToast(`Could not create the folder: ${reason}`, 'error');
    }
  };

  return (
    <ContextMenuFrame at={at} onClose={onClose} label={`Actions for folder ${current.name}`} className="folder-menu" placement={placeFolderMenu}>
      <div className="folder-menu__section">
        <span className="folder-menu__heading">Color</span>
        <div className="folder-menu__swatches">
          {FOLDER_COLORS.map((color) => (
            <button
              key={color}
              type="button"
              role="menuitemradio"
              aria-checked={current.color === color}
              title={COLOR_NAMES[color]}
              aria-label={COLOR_NAMES[color]}
              className={`swatch${current.color === color ? ' swatch--current' : ''}`}
              style={{ background: `var(--color-folder-${color})` }}
              onClick={() => void updateFolderMeta(current.path, { color })}
            />
          ))}
        </div>
      </div>
      <div className="folder-menu__section">
        <span className="folder-menu__heading">
          Icon
          {current.icon && (
            <button type="button" role="menuitem" className="folder-menu__remove" onClick={() => void updateFolderMeta(current.path, { icon: null })}>
              Remove
            </button>
          )}
        </span>
        <div className="folder-menu__icons">
          {FOLDER_ICONS.map((icon) => (
            <button
              key={icon}
              type="button"
              role="menuitemradio"
              aria-checked={current.icon === icon}
              aria-label={`Icon ${icon}`}
              className={`icon-choice${current.icon === icon ? ' icon-choice--current' : ''}`}
              onClick={() => void updateFolderMeta(current.path, { icon })}
            >
              {icon}
            </button>
          ))}
        </div>
      </div>
      <div className="context-menu__separator" role="separator" />
      <button type="button" role="menuitem" className="context-menu__item" onClick={() => void addSubfolder()}>
        Add subfolder
      </button>
      <button
        type="button"
        role="menuitem"
        className="context-menu__item"
        onClick={() => {
          onClose();
          toggleFolderLock(current);
        }}
      >
        {current.isLocked ? 'Unlock folder' : 'Lock folder'}
      </button>
    </ContextMenuFrame>
  );
}
