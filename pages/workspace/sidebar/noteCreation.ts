import { requestTitleFocus } from '../../editor/screen/titleFocus';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../notes/noteStore';
import { failureReason } from './noteOpening';
import { isWideLayout } from './useWideLayout';

/** Creates a note in the selected folder (the root when none) and opens it, its title selected. */
export async function createNoteInSelectedFolder(): Promise<void> {
  try {
    const note = await useNoteStore.getState().createNote(useUIStore.getState().selectedFolderId);
    requestTitleFocus(note.id);
    if (!isWideLayout()) useUIStore.getState().closeMobilePanels();
  } catch (error) {
    useToastStore.getState().addToast(`Could not create the note: ${failureReason(error)}`, 'error');
  }
}
