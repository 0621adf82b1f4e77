// The export menu's actions on the open note, each with its toasts.
import { getStorageProvider, isStorageInitialized } from '../storage/activeStorage';
import { useToastStore } from '../state/toastStore';
import type { Note } from '../storage/format/types';
import { copyRichText } from './clipboardCopy';
import { downloadName, type ExportNote } from './exportNote';
import { buildMarkdownExport } from './markdownExport';
import { saveGeneratedFile } from './saveFile';

const toast = (message: string, type: 'success' | 'error') => useToastStore.getState().addToast(message, type);

export function toExportNote(note: Pick<Note, 'title' | 'tags' | 'content'>): ExportNote {
  return { title: note.title, tags: note.tags, content: note.content };
}

const readAttachment = () => {
  if (!isStorageInitialized()) return null;
  const provider = getStorageProvider();
  return (noteId: string, fileName: string) => provider.readAttachment(noteId, fileName);
};

export async function exportDocx(note: ExportNote): Promise<void> {
  try {
    const { buildDocx } = await import('./docxExport');
    if (await saveGeneratedFile(await buildDocx(note), downloadName(note.title, 'docx'))) toast('Exported as .docx', 'success');
  } catch (error) {
    console.error('Failed to export as .docx:', error);
    toast('Export failed', 'error');
  }
}

export async function exportPdf(note: ExportNote): Promise<void> {
  try {
    const { buildPdf } = await import('./pdfExport');
    if (await saveGeneratedFile(await buildPdf(note, readAttachment()), downloadName(note.title, 'pdf'))) toast('Exported as .pdf', 'success');
  } catch (error) {
    console.error('Failed to export as .pdf:', error);
    toast('PDF export failed', 'error');
  }
}

export async function exportMarkdown(note: ExportNote): Promise<void> {
  const blob = new Blob([buildMarkdownExport(note)], { type: 'text/markdown;charset=utf-8' });
  try {
    if (await saveGeneratedFile(blob, downloadName(note.title, 'md'))) toast('Exported as .md', 'success');
  } catch (error) {
    // Only the desktop's save can fail here; saying nothing would lose the export silently.
    console.error('Failed to export as .md:', error);
    toast(error instanceof Error ? error.message : 'Export failed', 'error');
  }
}

export async function copyNote(note: ExportNote): Promise<void> {
  try {
    await copyRichText(note.content);
    toast('Copied to clipboard', 'success');
  } catch (error) {
    console.error('Failed to copy the note:', error);
    toast('Copy failed', 'error');
  }
}
