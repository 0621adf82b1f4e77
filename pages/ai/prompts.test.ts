import { describe, expect, it } from 'vitest';
import { placeActionMenu } from './actionMenuPlacement';
import { actionUserMessage, BASE_SYSTEM_PROMPT, chatNoteText, chatSystemPrompt, preferencesBlock, toneInstruction, translateInstruction } from './prompts';

const NONE = { spellingVariant: null, defaultTone: null, customInstructions: null };

describe("writer's preferences", () => {
  it('lists spelling, tone and instructions in order under their heading', () => {
    const block = preferencesBlock({ spellingVariant: 'british', defaultTone: 'Casual', customInstructions: 'Use Oxford comma' });
    expect(BASE_SYSTEM_PROMPT + block).toBe(
      `${BASE_SYSTEM_PROMPT}\n\nWriter's Preferences:\n- Use British English spelling and grammar\n- Default tone: Casual\n- Additional instructions: Use Oxford comma`,
    );
  });

  it('is empty without defaults, and holds only the lines that apply', () => {
    expect(preferencesBlock(NONE)).toBe('');
    expect(preferencesBlock({ ...NONE, defaultTone: 'Academic' })).toBe("\n\nWriter's Preferences:\n- Default tone: Academic");
  });
});

describe('action messages', () => {
  it.each([
    ['translate', translateInstruction('Japanese'), 'Translate the following text to Japanese.\n\nHello'],
    ['change-tone', toneInstruction('Persuasive'), 'Rewrite the following text in a persuasive tone.\n\nHello'],
    ['custom', 'Make it rhyme  ', 'Make it rhyme  \n\nHello'],
    ['ocr-image', undefined, 'Extract all visible text from this image and format it as clean markdown. Preserve the structure and layout as closely as possible.\n\nHello'],
  ] as const)('%s', (id, instruction, expected) => {
    expect(actionUserMessage(id, 'Hello', instruction)).toBe(expected);
  });
});

describe('chat note text', () => {
  const marker = '\n\n[Note truncated...]';
  it.each([
    ['empty', '', '(empty note)'],
    ['exactly 8000', 'a'.repeat(8000), 'a'.repeat(8000)],
    ['8001', 'a'.repeat(8001), 'a'.repeat(8000) + marker],
    // An emoji across the cut is dropped whole, never left as half a surrogate pair.
    ['emoji at the cut', 'a'.repeat(7999) + '😀b', 'a'.repeat(7999) + marker],
  ])('%s', (_name, input, expected) => {
    expect(chatNoteText(input)).toBe(expected);
  });

  it('puts the note into the template literally, then the preferences', () => {
    const prompt = chatSystemPrompt('Price: $& and $1', { ...NONE, spellingVariant: 'american' });
    expect(prompt).toContain('---\nPrice: $& and $1\n---');
    expect(prompt.endsWith('- Use American English spelling and grammar')).toBe(true);
  });
});

describe('action menu placement', () => {
  // Window 1000 x 800; the menu is 300 high.
  it.each([
    ['room below: 4 px under the button', { top: 100, bottom: 130, left: 50 }, 300, { top: 134, left: 50 }],
    ['short below, roomier above: 4 px over it', { top: 600, bottom: 630, left: 50 }, 300, { top: 296, left: 50 }],
    ['short on both sides, below roomier: stays below', { top: 200, bottom: 520, left: 50 }, 300, { top: 524, left: 50 }],
    ['room below exactly: stays below', { top: 460, bottom: 492, left: 50 }, 300, { top: 496, left: 50 }],
    ['taller menus count as 300', { top: 600, bottom: 630, left: 50 }, 900, { top: 296, left: 50 }],
    ['near the right edge: kept 232 px from it', { top: 100, bottom: 130, left: 900 }, 300, { top: 134, left: 768 }],
  ])('%s', (_name, button, height, expected) => {
    expect(placeActionMenu(button, height, 1000, 800)).toEqual(expected);
  });
});
