// The AI stages of a dropped PDF, after its text was read (the reading itself is the attachments').
import { create } from 'zustand';
import { usePdfImportStore } from '../editor/attachments/pdfImportStore';
import { configuredProvider, streamAI, UnknownProviderError } from './aiSession';
import { actionPrompt, BASE_SYSTEM_PROMPT } from './prompts';

export type EnhanceState =
  | { stage: 'none' }
  | { stage: 'enhancing'; reply: string }
  | { stage: 'enhanced'; reply: string }
  | { stage: 'error'; message: string };

interface EnhanceStore {
  state: EnhanceState;
  /** When the current PDF was dropped (ms), to tell its upload from older attachments. */
  droppedAt: number;
}

export const usePdfEnhanceStore = create<EnhanceStore>()(() => ({ state: { stage: 'none' }, droppedAt: 0 }));

let running: AbortController | null = null;

function reset(droppedAt?: number) {
  running?.abort();
  running = null;
  usePdfEnhanceStore.setState((s) => ({ state: { stage: 'none' }, droppedAt: droppedAt ?? s.droppedAt }));
}

// A new drop starts the panel over.
usePdfImportStore.subscribe((now, prev) => {
  if (now.state !== prev.state && now.state.stage === 'extracting') reset(Date.now());
});

export function dismissPdfPanel(): void {
  reset();
  usePdfImportStore.getState().close();
}

/** "Enhance with AI": streams the structured Markdown of `text`. */
export async function enhancePdfText(text: string): Promise<void> {
  const set = (state: EnhanceState) => usePdfEnhanceStore.setState({ state });
  try {
    configuredProvider();
  } catch (error) {
    if (error instanceof UnknownProviderError) set({ stage: 'error', message: error.message });
    return;
  }
  running?.abort();
  const controller = new AbortController();
  running = controller;
  const live = () => running === controller;
  set({ stage: 'enhancing', reply: '' });
  let reply = '';
  await streamAI(
    [
      { role: 'system', content: BASE_SYSTEM_PROMPT },
      { role: 'user', content: `${actionPrompt('structure-document')}\n\n${text}` },
    ],
    {
      onToken: (token) => {
        reply += token;
        if (live()) set({ stage: 'enhancing', reply });
      },
      onDone: (full) => {
        if (live()) set({ stage: 'enhanced', reply: full });
      },
      onError: (error) => {
        if (live()) set({ stage: 'error', message: error.message });
      },
    },
    controller.signal,
  );
  if (live()) running = null;
}
