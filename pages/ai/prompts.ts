// The fixed prompt texts of the writing actions, the chat and the writer's preferences.

export type WritingActionId =
  | 'improve'
  | 'fix-grammar'
  | 'simplify'
  | 'expand'
  | 'summarize'
  | 'translate'
  | 'change-tone'
  | 'custom'
  | 'structure-document'
  | 'ocr-image';

export interface WritingAction {
  id: WritingActionId;
  label: string;
  prompt: string;
}

export const WRITING_ACTIONS: readonly WritingAction[] = [
  { id: 'improve', label: 'Improve Writing', prompt: 'Improve the following text. Make it clearer, more concise, and better written. Preserve the original meaning and tone.' },
  { id: 'fix-grammar', label: 'Fix Grammar', prompt: 'Fix any spelling, grammar, and punctuation errors in the following text. Keep the original style and meaning.' },
  { id: 'simplify', label: 'Simplify', prompt: 'Simplify the following text. Use shorter sentences and simpler words while keeping the meaning.' },
  { id: 'expand', label: 'Expand', prompt: 'Expand the following text with more detail, examples, and depth. Keep the same style.' },
  { id: 'summarize', label: 'Summarize', prompt: 'Summarize the following text concisely, capturing the key points.' },
  { id: 'translate', label: 'Translate', prompt: 'Translate the following text to {language}.' },
  { id: 'change-tone', label: 'Change Tone', prompt: 'Rewrite the following text in a {tone} tone.' },
  {
    id: 'structure-document',
    label: 'Structure Document',
    prompt:
      'Structure the following raw text into clean, well-organized markdown. Use appropriate headings, lists, and tables where the content calls for it. Preserve all information accurately.',
  },
  { id: 'ocr-image', label: 'OCR Image', prompt: 'Extract all visible text from this image and format it as clean markdown. Preserve the structure and layout as closely as possible.' },
];

export const LANGUAGES = [
  'English', 'Spanish', 'French', 'German', 'Italian', 'Portuguese', 'Dutch', 'Russian', 'Chinese', 'Japanese', 'Korean', 'Arabic', 'Hindi', 'Polish', 'Turkish',
] as const;

export function actionPrompt(id: WritingActionId): string {
  return WRITING_ACTIONS.find((a) => a.id === id)?.prompt ?? '';
}

export const translateInstruction = (language: string) => `Translate the following text to ${language}.`;
export const toneInstruction = (tone: string) => `Rewrite the following text in a ${tone.toLowerCase()} tone.`;

export const BASE_SYSTEM_PROMPT =
  'You are a helpful writing assistant integrated into a note-taking app. You help users improve their writing. Respond only with the improved text - no explanations, no markdown fences, no commentary.';

const SPELLING_NAMES: Record<string, string> = { american: 'American', british: 'British', australian: 'Australian' };

export interface WriterPreferences {
  spellingVariant: string | null;
  defaultTone: string | null;
  customInstructions: string | null;
}

/** "" or "\n\nWriter's Preferences:\n- ..." built from the AI settings. */
export function preferencesBlock(prefs: WriterPreferences): string {
  const lines: string[] = [];
  const spelling = prefs.spellingVariant ? SPELLING_NAMES[prefs.spellingVariant] : undefined;
  if (spelling) lines.push(`- Use ${spelling} English spelling and grammar`);
  if (prefs.defaultTone) lines.push(`- Default tone: ${prefs.defaultTone}`);
  if (prefs.customInstructions) lines.push(`- Additional instructions: ${prefs.customInstructions}`);
  return lines.length === 0 ? '' : `\n\nWriter's Preferences:\n${lines.join('\n')}`;
}

/** The user message of an action: its prompt (or the instruction), two line breaks, the text. */
export function actionUserMessage(id: WritingActionId, text: string, instruction?: string): string {
  const usesInstruction = id === 'translate' || id === 'change-tone' || id === 'custom';
  const lead = usesInstruction && instruction !== undefined ? instruction : actionPrompt(id);
  return `${lead}\n\n${text}`;
}

const CHAT_TEMPLATE = `You are a helpful AI writing assistant. The user is working on a note in their note-taking app and wants to discuss or get help with it.

Current note content:
---
{NOTE_CONTENT}
---

Respond in clean markdown. Be concise and helpful. You can reference the note content, suggest edits, answer questions about the content, or help brainstorm ideas.`;

export const NOTE_LIMIT = 8000;
export const TRUNCATION_MARKER = '[Note truncated...]';

/** The first `limit` characters of `text`, never splitting a surrogate pair. */
export function cutWhole(text: string, limit: number): string {
  if (text.length <= limit) return text;
  let end = limit;
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return text.slice(0, end);
}

/** The note text as sent with a chat message. */
export function chatNoteText(plain: string): string {
  if (plain === '') return '(empty note)';
  if (plain.length > NOTE_LIMIT) return `${cutWhole(plain, NOTE_LIMIT)}\n\n${TRUNCATION_MARKER}`;
  return plain;
}

export function chatSystemPrompt(notePlainText: string, prefs: WriterPreferences): string {
  // A function replacement: "$&" and friends in a note must not be read as patterns.
  return CHAT_TEMPLATE.replace('{NOTE_CONTENT}', () => chatNoteText(notePlainText)) + preferencesBlock(prefs);
}
