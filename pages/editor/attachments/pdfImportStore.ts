// The text taken from a dropped PDF, waiting for the user (or the enhancement panel) to use it.
import { create } from 'zustand';
import { extractPdfText } from './pdfText';

export type PdfImportState =
  | { stage: 'idle' }
  | { stage: 'extracting'; fileName: string }
  | { stage: 'pdf-preview'; fileName: string; text: string; pageCount: number }
  | { stage: 'error'; fileName: string; message: string };

interface PdfImportStore {
  state: PdfImportState;
  setState: (state: PdfImportState) => void;
  close: () => void;
}

export const usePdfImportStore = create<PdfImportStore>()((set) => ({
  state: { stage: 'idle' },
  setState: (state) => set({ state }),
  close: () => set({ state: { stage: 'idle' } }),
}));

let generation = 0;

/** Extracts the PDF's text into the import state; a newer import supersedes this one. */
export async function importPdfText(file: File, extract = extractPdfText): Promise<void> {
  const mine = ++generation;
  const store = usePdfImportStore.getState();
  store.setState({ stage: 'extracting', fileName: file.name });
  try {
    const { text, pageCount } = await extract(new Uint8Array(await file.arrayBuffer()));
    if (mine === generation) store.setState({ stage: 'pdf-preview', fileName: file.name, text, pageCount });
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : 'Failed to extract PDF text';
    if (mine === generation) store.setState({ stage: 'error', fileName: file.name, message });
  }
}
