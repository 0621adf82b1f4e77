// Small helpers for the vault screens' tests under jsdom.
import { act } from 'react';
import { useGitHubStore, GITHUB_DEFAULTS } from '../../../state/githubStore';
import { SETTINGS_DEFAULTS } from '../../../state/settingsDocument';
import { useSettingsStore } from '../../../state/settingsStore';
import { VAULTS_DOCUMENT } from '../../../state/persistedDocuments';
import { useVaultStore } from '../vaultStore';

export { click, pointerDown, press, renderInto } from '../../../shell/testRender';

/** Every store these screens touch back at its defaults, and local storage empty. */
export function resetVaultStores(): void {
  localStorage.clear();
  useSettingsStore.setState({ ...SETTINGS_DEFAULTS });
  useVaultStore.setState({ ...VAULTS_DOCUMENT.defaults });
  useGitHubStore.setState({ ...GITHUB_DEFAULTS });
}

export function allButtons(root: ParentNode = document): HTMLButtonElement[] {
  return Array.from(root.querySelectorAll<HTMLButtonElement>('button'));
}

/** The button whose text is `text` (trimmed), or else the first one whose text begins with it. */
export function button(text: string, root: ParentNode = document): HTMLButtonElement {
  const buttons = allButtons(root);
  const found = buttons.find((b) => b.textContent?.trim() === text) ?? buttons.find((b) => b.textContent?.trim().startsWith(text));
  if (!found) throw new Error(`No button "${text}" in: ${allButtons(root).map((b) => b.textContent?.trim()).join(' | ')}`);
  return found;
}

export function maybeButton(text: string, root: ParentNode = document): HTMLButtonElement | undefined {
  return allButtons(root).find((b) => b.textContent?.trim() === text);
}

export function text(root: ParentNode = document.body): string {
  return (root as HTMLElement).textContent ?? '';
}

/** Sets a React-controlled input's value as typing would. */
export function typeInto(input: HTMLInputElement, value: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

export function submit(form: HTMLFormElement): void {
  act(() => {
    form.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
  });
}

/** Waits until `check` stops throwing, letting React and the network run in between. */
export async function waitFor<T>(check: () => T, timeoutMs = 4000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      return check();
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await act(async () => {
        await new Promise((resolve) => setTimeout(resolve, 10));
      });
    }
  }
}
