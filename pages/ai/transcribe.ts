import { providerBaseUrl, useAIStore } from './aiStore';
import { recordingExtension } from './recording';

/** Voice transcription needs OpenAI and its key, whatever else is configured. */
export function canTranscribe(state: { provider: string | null; apiKey: string | null }): boolean {
  return state.provider === 'openai' && Boolean(state.apiKey);
}

/** Sends the recording to OpenAI's transcription endpoint; resolves with the text. */
export async function transcribeRecording(recording: Blob, signal?: AbortSignal): Promise<string> {
  const state = useAIStore.getState();
  const form = new FormData();
  // The upload is named after the recording's real container, so the service decodes it right.
  form.append('file', recording, `recording.${recordingExtension(recording.type || 'audio/webm')}`);
  form.append('model', 'whisper-1');
  let response: Response;
  try {
    response = await fetch(`${providerBaseUrl(state, 'openai').replace(/\/+$/, '')}/v1/audio/transcriptions`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${state.apiKey ?? ''}` },
      body: form,
      signal,
    });
  } catch (error) {
    throw new Error(error instanceof Error && error.message ? error.message : 'Transcription failed');
  }
  if (!response.ok) throw new Error(`Transcription failed: ${await response.text().catch(() => '')}`);
  const json = (await response.json().catch(() => null)) as { text?: unknown } | null;
  if (!json || typeof json.text !== 'string') throw new Error('Transcription failed');
  return json.text;
}
