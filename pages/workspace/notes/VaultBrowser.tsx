import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { Wordmark } from '../../shell/Logo';
import { PlusIcon } from '../../storage/vaults/vaultIcons';
import { VaultSwitcher } from '../../storage/vaults/VaultSwitcher';
import { FolderNav } from './FolderNav';
import { NoteListPanel } from './NoteListPanel';
import { NotePane } from './NotePane';
import { useNoteStore } from './noteStore';
import './notes.css';

/** The open vault's folders and notes: sidebar, note list and the open note. */
export function VaultBrowser() {
  const noteOpen = useNoteStore((s) => s.activeNoteId !== null);

  const newNote = async () => {
    try {
      await useNoteStore.getState().createNote(useUIStore.getState().selectedFolderId);
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
      useToastStore.getState().addToast(`Could not create the note: ${reason}`, 'error');
    }
  };

  return (
    <div className={`vault-browser${noteOpen ? ' vault-browser--note-open' : ''}`} data-screen="vault-browser">
      <aside className="vault-browser__sidebar">
        <div className="vault-browser__brand">
          <Wordmark />
          <button type="button" className="icon-btn" title="New note" aria-label="New note" onClick={() => void newNote()}>
            <PlusIcon size={16} />
          </button>
        </div>
        <VaultSwitcher />
        <FolderNav />
      </aside>
      <NoteListPanel />
      <NotePane onBack={() => void useNoteStore.getState().setActiveNote(null)} />
    </div>
  );
}
