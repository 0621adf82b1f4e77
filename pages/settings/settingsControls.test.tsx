import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAIStore } from '../ai/aiStore';
import { AI_DOCUMENT } from '../state/persistedDocuments';
import { SETTINGS_DEFAULTS } from '../state/settingsDocument';
import { useSettingsStore } from '../state/settingsStore';
import { UI_DEFAULTS, useUIStore } from '../state/uiStore';
import { button, click, renderInto, resetVaultStores, text } from '../storage/vaults/testing/dom';
import { AISettings } from './AISettings';
import { AppearanceSettings } from './AppearanceSettings';
import { GeneralSettings } from './GeneralSettings';
import { SETTLE_DELAY_MS } from './useSettledText';

let view: ReturnType<typeof renderInto> | null = null;
const mount = (ui: React.ReactNode) => (view = renderInto(ui));

beforeEach(() => {
  resetVaultStores();
  useSettingsStore.setState({ ...SETTINGS_DEFAULTS });
  useUIStore.setState({ ...UI_DEFAULTS });
  useAIStore.setState({ ...AI_DOCUMENT.defaults });
});
afterEach(() => {
  view?.unmount();
  view = null;
  vi.useRealTimers();
});

function field<T extends HTMLElement>(label: string): T {
  const el = Array.from(document.querySelectorAll('label')).find((l) => l.textContent?.trim() === label);
  const control = el?.htmlFor ? document.getElementById(el.htmlFor) : null;
  if (!control) throw new Error(`No field "${label}"`);
  return control as T;
}

function choose(label: string, optionText: string): void {
  const select = field<HTMLSelectElement>(label);
  const option = Array.from(select.options).find((o) => o.text === optionText);
  if (!option) throw new Error(`No option "${optionText}" in "${label}": ${Array.from(select.options, (o) => o.text).join(' | ')}`);
  act(() => {
    select.value = option.value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

function typeText(el: HTMLInputElement | HTMLTextAreaElement, value: string): void {
  const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(el, value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const byRole = (role: string, name: string) => {
  const found = Array.from(document.querySelectorAll<HTMLElement>(`[role="${role}"]`)).find((el) => (el.getAttribute('aria-label') ?? el.textContent?.trim()) === name);
  if (!found) throw new Error(`No ${role} "${name}"`);
  return found;
};

const settings = () => useSettingsStore.getState();

describe('each control writes its store', () => {
  it.each([
    ['General', 'Default Editor Mode', GeneralSettings, () => choose('Default Editor Mode', 'Markdown'), () => useUIStore.getState().editorMode, 'markdown'],
    ['Appearance', 'Font Size', AppearanceSettings, () => choose('Font Size', 'Large (18px)'), () => settings().fontSize, 18],
    ['Appearance', 'Width', AppearanceSettings, () => choose('Width', 'Wide (1024px)'), () => settings().editorWidth, 'wide'],
    ['Appearance', 'Attachments', AppearanceSettings, () => choose('Attachments', 'Bottom'), () => settings().attachmentPosition, 'bottom'],
    ['Appearance', 'Attachment Size', AppearanceSettings, () => choose('Attachment Size', 'Small'), () => settings().attachmentSize, 'small'],
    ['Appearance', 'Color Mode', AppearanceSettings, () => click(byRole('radio', 'Dark')), () => settings().colorMode, 'dark'],
    ['Appearance', 'theme card', AppearanceSettings, () => click(button('Rosé Pine')), () => settings().themeId, 'rose-pine'],
    ['Appearance', 'Background', AppearanceSettings, () => click(byRole('radio', 'Sage')), () => settings().editorBackground, 'sage'],
    ['Appearance', 'Line Numbers', AppearanceSettings, () => click(byRole('switch', 'Line Numbers')), () => settings().showLineNumbers, true],
    ['Appearance', 'Strikethrough Completed Tasks', AppearanceSettings, () => click(byRole('switch', 'Strikethrough Completed Tasks')), () => settings().strikethroughCheckedTasks, false],
    ['AI', 'Spelling', AISettings, () => choose('Spelling', 'British English'), () => useAIStore.getState().spellingVariant, 'british'],
    ['AI', 'Default Tone', AISettings, () => choose('Default Tone', 'Formal'), () => useAIStore.getState().defaultTone, 'Formal'],
  ] as const)('%s: %s', (_screen, _control, Screen, act_, read, expected) => {
    mount(<Screen />);
    act_();
    expect(read()).toBe(expected);
  });

  it('a picked custom colour sets both the colour and the "custom" background', () => {
    mount(<AppearanceSettings />);
    const picker = document.querySelector<HTMLInputElement>('input[type="color"]')!;
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(picker, '#123abc');
      picker.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(settings().editorBackgroundCustom).toBe('#123ABC');
    expect(settings().editorBackground).toBe('custom');
  });
});

describe('General', () => {
  it('keeps "Daily Note Mode" disabled until a daily notes folder is set', () => {
    mount(<GeneralSettings />);
    expect(field<HTMLSelectElement>('Daily Note Mode').disabled).toBe(true);
    act(() => settings().setDailyNotesFolderPath('Journal'));
    expect(field<HTMLSelectElement>('Daily Note Mode').disabled).toBe(false);
    choose('Daily Note Mode', 'Separate notes (one per day)');
    expect(settings().dailyNoteMode).toBe('separate');
    choose('Daily Notes Folder', 'Not configured');
    expect(settings().dailyNotesFolderPath).toBeNull();
  });

  it('shows no journal digest for a local vault, even with everything else in place', () => {
    settings().setDailyNotesFolderPath('Journal');
    useAIStore.setState({ provider: 'openai', apiKey: 'sk-x', model: 'gpt-4o' });
    mount(<GeneralSettings />);
    expect(text()).not.toContain('Morning Journal Digest');
  });
});

describe('AI', () => {
  it.each([
    ['OpenAI', 'openai', 'gpt-4o'],
    ['Mistral', 'mistral', 'mistral-large-latest'],
    ['Ollama (Local)', 'ollama', 'llama3.2'],
  ])('choosing %s sets the provider and its first model', (label, provider, model) => {
    mount(<AISettings />);
    choose('Provider', label);
    expect(useAIStore.getState()).toMatchObject({ provider, model });
    expect(field<HTMLInputElement>('API Key')).toBeTruthy();
  });

  it('"Select a provider" clears the provider and leaves the model', () => {
    useAIStore.setState({ provider: 'openai', model: 'gpt-4o-mini' });
    mount(<AISettings />);
    choose('Provider', 'Select a provider');
    expect(useAIStore.getState()).toMatchObject({ provider: null, model: 'gpt-4o-mini' });
    expect(text()).not.toContain('API Key');
  });

  it('writes the key once the typing settles, not on every keystroke', () => {
    vi.useFakeTimers();
    useAIStore.setState({ provider: 'openai', model: 'gpt-4o' });
    const writes: (string | null)[] = [];
    const stop = useAIStore.subscribe((s, prev) => s.apiKey !== prev.apiKey && writes.push(s.apiKey));
    mount(<AISettings />);
    const input = field<HTMLInputElement>('API Key');
    for (const partial of ['s', 'sk', 'sk-', 'sk-abc']) {
      typeText(input, partial);
      act(() => vi.advanceTimersByTime(SETTLE_DELAY_MS / 4));
    }
    expect(writes).toEqual([]);
    act(() => vi.advanceTimersByTime(SETTLE_DELAY_MS));
    expect(writes).toEqual(['sk-abc']);

    typeText(input, 'sk-abcd');
    act(() => input.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(writes).toEqual(['sk-abc', 'sk-abcd']);
    stop();
  });

  it('keeps at most 500 characters of custom instructions and clears them when emptied', () => {
    mount(<AISettings />);
    const area = field<HTMLTextAreaElement>('Custom Instructions');
    expect(area.maxLength).toBe(500);
    typeText(area, 'x'.repeat(520));
    expect(useAIStore.getState().customInstructions).toHaveLength(500);
    expect(text()).toContain('500/500');
    typeText(area, '');
    expect(useAIStore.getState().customInstructions).toBeNull();
  });

  it('refuses a provider address that would send the key in the clear', () => {
    useAIStore.setState({ provider: 'openai', model: 'gpt-4o' });
    mount(<AISettings />);
    const address = field<HTMLInputElement>('API Address');
    typeText(address, 'http://proxy.example.com');
    act(() => address.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(useAIStore.getState().baseUrls.openai).toBeUndefined();
    expect(text()).toContain('Use an https address');
    typeText(address, 'https://proxy.example.com');
    act(() => address.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(useAIStore.getState().baseUrls.openai).toBe('https://proxy.example.com');
  });
});
