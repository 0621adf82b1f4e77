// What a drop of files on the window does to the open note (or to a new one).
import { useEditorStore } from '../../editor/screen/editorStore';
import { attachmentVaultPath } from '../../storage/format/attachmentPaths';
import type { Attachment } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { useAttachmentStore } from './attachmentStore';
import { importPdfText } from './pdfImportStore';
import { isDroppable, isPdf, nameWithoutExtension } from './uploadRules';

const EDITOR_WAIT_MS = 10_000;

/** Resolves once the editor screen has loaded `noteId` and offers its operations, else false. */
export function waitForEditor(noteId: string, timeoutMs = EDITOR_WAIT_MS): Promise<boolean> {
  const ready = () => useNoteStore.getState().activeNote?.id === noteId && useEditorStore.getState().actions !== null;
  if (ready()) return Promise.resolve(true);
  return new Promise((resolve) => {
    const stops: (() => void)[] = [];
    const done = (value: boolean) => {
      stops.forEach((stop) => stop());
      resolve(value);
    };
    const check = () => {
      if (useNoteStore.getState().activeNoteId !== noteId) done(false);
      else if (ready()) done(true);
    };
    stops.push(useEditorStore.subscribe(check), useNoteStore.subscribe(check));
    const timer = setTimeout(() => done(false), timeoutMs);
    stops.push(() => clearTimeout(timer));
  });
}

/** Puts an uploaded image at the cursor, in whichever mode the editor shows. */
export function insertAttachmentImage(attachment: Attachment): void {
  const src = attachmentVaultPath(attachment.noteId, attachment.fileName);
  const { editor, actions } = useEditorStore.getState();
  if (!actions) return;
  if (useUIStore.getState().editorMode === 'markdown') {
    actions.insertMarkdown(`![${attachment.fileName.replace(/[[\]\\]/g, '\\$&')}](<${src}>)`);
    return;
  }
  editor?.chain().focus().insertContent({ type: 'image', attrs: { src, alt: attachment.fileName } }).run();
}

async function attachAll(noteId: string, files: File[]): Promise<void> {
  const { uploadFile } = useAttachmentStore.getState();
  for (const file of files) {
    const attachment = await uploadFile(noteId, file);
    if (!attachment || !attachment.fileType.startsWith('image/')) continue;
    // The user may have opened another note meanwhile: its body must not receive the image.
    if (useNoteStore.getState().activeNoteId === noteId) insertAttachmentImage(attachment);
  }
}

/** Handles the files of one drop: uploads PDFs and images, inserts the images, reads one PDF's text. */
export async function dropFiles(dropped: readonly File[]): Promise<void> {
  const files = dropped.filter(isDroppable);
  if (files.length === 0) return;
  const notes = useNoteStore.getState();
  const single = files.length === 1 ? files[0] : null;
  if (single && isPdf(single)) void importPdfText(single);

  if (notes.activeNoteId !== null) {
    const { actions } = useEditorStore.getState();
    if (!actions || notes.activeNote?.id !== notes.activeNoteId) {
      useToastStore.getState().addToast('Open the note before dropping files on it.', 'warning');
      return;
    }
    const title = notes.activeNote.title.trim();
    if (single && (title === '' || title === 'Untitled')) actions.setTitle(nameWithoutExtension(single.name));
    await attachAll(notes.activeNoteId, files);
    return;
  }

  let note;
  try {
    note = await notes.createNote(useUIStore.getState().selectedFolderId, single ? nameWithoutExtension(single.name) : undefined);
  } catch (error) {
    useToastStore.getState().addToast(error instanceof Error ? error.message : 'Failed to create a note', 'error');
    return;
  }
  // Images go into the body, so the editor must hold the new note first.
  if (!(await waitForEditor(note.id))) return;
  await attachAll(note.id, files);
}
