import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeGitHub } from '../../../tests/support/fakeGitHub';
import { useGitHubStore } from '../../state/githubStore';
import { getGitHubAdapter, getStorageProvider, resetStorage } from '../activeStorage';
import { useSettingsStore } from '../../state/settingsStore';
import type { Vault } from '../../state/persistedDocuments';
import { button, click, maybeButton, renderInto, resetVaultStores, text, waitFor } from './testing/dom';
import { FolderAccessError, type OpenerDeps } from './vaultOpener';
import { VaultOpenerScreen } from './VaultOpenerScreen';
import { useVaultStore } from './vaultStore';

type Pending = { path: string; resolve: () => void; reject: (e: unknown) => void };

function controlledDeps() {
  const pending: Pending[] = [];
  let open = false;
  const start = (path: string, onProgress: (p: { done: number; total: number }) => void) =>
    new Promise<void>((resolve, reject) => {
      onProgress({ done: 1, total: 3 });
      pending.push({
        path,
        resolve: () => {
          open = true;
          resolve();
        },
        reject,
      });
    });
  const deps: OpenerDeps = {
    initializeStorage: vi.fn((path, onProgress) => start(path, onProgress)),
    initializeGitHubStorage: vi.fn((_t, owner, repo, _b, onProgress) => start(`${owner}/${repo}`, onProgress)),
    resetStorage: vi.fn(() => {
      open = false;
    }),
    isStorageInitialized: () => open,
    clearLists: vi.fn(),
    loadLists: vi.fn(async () => {}),
  };
  return { deps, pending };
}

let view: ReturnType<typeof renderInto> | null = null;
const mount = (deps?: OpenerDeps) => {
  view = renderInto(
    <VaultOpenerScreen deps={deps}>
      <p data-testid="main">Main screen</p>
    </VaultOpenerScreen>,
  );
  return view;
};
const mainShown = () => document.querySelector('[data-testid="main"]') !== null;
const settle = (p: Pending, how: 'resolve' | 'reject', error?: unknown) =>
  act(async () => {
    if (how === 'resolve') p.resolve();
    else p.reject(error);
    await new Promise((r) => setTimeout(r, 0));
  });

function withVault(vault: Omit<Vault, 'id'>): string {
  useSettingsStore.getState().setOnboardingComplete();
  const id = useVaultStore.getState().addVault(vault);
  useVaultStore.getState().setActiveVault(id);
  return id;
}

beforeEach(resetVaultStores);
afterEach(() => {
  view?.unmount();
  view = null;
  delete (window as { showDirectoryPicker?: unknown }).showDirectoryPicker;
});

describe('first start', () => {
  it('shows onboarding, and after "Open My Notes" opens the one new vault', async () => {
    (window as { showDirectoryPicker?: unknown }).showDirectoryPicker = async () => ({ name: 'notes' });
    const { deps, pending } = controlledDeps();
    mount(deps);
    expect(text()).toContain('Welcome!');
    expect(mainShown()).toBe(false);
    click(button('Get Started'));
    click(button('Use a local folder instead'));
    await waitFor(() => expect(text()).toContain("You're all set!"));
    click(button('Open My Notes'));
    expect(useSettingsStore.getState().hasCompletedOnboarding).toBe(true);
    expect(useVaultStore.getState().vaults).toEqual([{ id: useVaultStore.getState().activeVaultId, name: 'notes', storageType: 'filesystem', vaultPath: 'notes' }]);
    expect(text()).toContain('Opening vault...');
    await settle(pending[0], 'resolve');
    expect(mainShown()).toBe(true);
  });

  it('imports the vault of older settings and opens it without onboarding', async () => {
    // The settings store writes its whole document, as an older version left it.
    useSettingsStore.setState({ hasCompletedOnboarding: true, vaultPath: '/home/me/notes', vaultName: 'Journal' });
    const { deps, pending } = controlledDeps();
    mount(deps);
    expect(text()).not.toContain('Welcome');
    expect(pending.map((p) => p.path)).toEqual(['/home/me/notes']);
    expect(useVaultStore.getState().vaults[0].name).toBe('Journal');
    await settle(pending[0], 'resolve');
    expect(mainShown()).toBe(true);
  });

  it('keeps the spinner when the active id names no entry', () => {
    useSettingsStore.getState().setOnboardingComplete();
    useVaultStore.setState({ vaults: [], activeVaultId: 'gone', _migrated: true });
    const { deps } = controlledDeps();
    mount(deps);
    expect(text()).toContain('Opening vault...');
    expect(deps.initializeStorage).not.toHaveBeenCalled();
  });
});

describe('waiting and error screens', () => {
  it.each([
    ['local', { name: 'Notes', storageType: 'filesystem', vaultPath: '/n' }, 'Opening vault...', 'Could not open vault', 'The vault directory may have been moved or deleted. Try choosing a new vault in settings.'],
    ['GitHub', { name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' } }, 'Connecting to GitHub...', 'Could not connect to GitHub', 'Check your GitHub token and repository settings.'],
  ] as const)('a %s vault shows its waiting text, progress, then its error title and hint', async (_kind, vault, waiting, title, hint) => {
    useGitHubStore.getState().setToken('ghp_x');
    withVault(vault);
    const { deps, pending } = controlledDeps();
    mount(deps);
    expect(text()).toContain(waiting);
    expect(text()).toContain('Reading notes: 1 of 3');
    await settle(pending[0], 'reject', new Error('Permission denied'));
    expect(text()).toContain(title);
    expect(text()).toContain('Permission denied');
    expect(text()).toContain(hint);
    click(button('Try Again'));
    expect(text()).toContain(waiting);
    await settle(pending[1], 'resolve');
    expect(mainShown()).toBe(true);
  });

  it('opens a GitHub vault from the repository, and shows GitHub\'s refusal of a token with a way to retry', async () => {
    const github = await startFakeGitHub({ tokens: ['ghp_good'], login: 'ada' });
    try {
      github.addRepo({ name: 'notes' });
      github.commitFiles('notes', { 'Ideas.md': '# Ideas\n' });
      useGitHubStore.setState({ token: 'ghp_bad', apiBaseUrl: github.url });
      withVault({ name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' } });
      mount();
      await waitFor(() => expect(text()).toContain('Bad credentials (401)'), 10_000);
      expect(text()).toContain('Could not connect to GitHub');
      expect(text()).toContain('Check your GitHub token and repository settings.');

      useGitHubStore.getState().setToken('ghp_good');
      click(button('Try Again'));
      await waitFor(() => expect(mainShown()).toBe(true), 10_000);
      expect(getGitHubAdapter()?.currentBranch).toBe('main');
      expect(getStorageProvider().getNotes()).toEqual([expect.objectContaining({ title: 'Ideas' })]);
    } finally {
      await resetStorage();
      await github.close();
    }
  }, 30_000);

  it('asks for the folder again when the browser lost access, and opens the chosen one', async () => {
    const id = withVault({ name: 'notes', storageType: 'filesystem', vaultPath: 'notes' });
    const { deps, pending } = controlledDeps();
    mount(deps);
    await settle(pending[0], 'reject', new FolderAccessError('notes'));
    expect(text()).toContain('Scrivlo no longer has access to the folder "notes".');
    expect(maybeButton('Try Again')).toBeUndefined();
    (window as { showDirectoryPicker?: unknown }).showDirectoryPicker = async () => ({ name: 'notes-moved' });
    click(button('Choose Folder Again'));
    await waitFor(() => expect(pending).toHaveLength(2));
    expect(pending[1].path).toBe('notes-moved');
    expect(useVaultStore.getState().vaults.find((v) => v.id === id)?.vaultPath).toBe('notes-moved');
    await settle(pending[1], 'resolve');
    expect(mainShown()).toBe(true);
  });
});

describe('a kept folder the browser asks about', () => {
  it('offers one button that asks for access and then opens the vault, keeping "Choose Folder Again"', async () => {
    withVault({ name: 'My notes', storageType: 'filesystem', vaultPath: 'notes' });
    const { deps, pending } = controlledDeps();
    let answer = false;
    const request = vi.fn(async () => answer);
    mount(deps);
    await settle(pending[0], 'reject', new FolderAccessError('notes', 'Your browser asks first.', { folderName: 'notes', request }));
    expect(document.querySelector('[data-screen="vault-permission"]')).not.toBeNull();
    expect(text()).toContain('Your browser asks first.');
    expect(maybeButton('Choose Folder Again')).toBeDefined();

    click(button('Allow access to notes'));
    await waitFor(() => expect(text()).toContain('Access was not allowed.'));
    expect(pending).toHaveLength(1);

    answer = true;
    click(button('Allow access to notes'));
    await waitFor(() => expect(pending).toHaveLength(2));
    expect(request).toHaveBeenCalledTimes(2);
    await settle(pending[1], 'resolve');
    expect(mainShown()).toBe(true);
  });
});

describe('changes while a vault is open', () => {
  it('re-opens for another vault but not for a rename or a new token', async () => {
    const first = withVault({ name: 'Notes', storageType: 'filesystem', vaultPath: '/n' });
    const second = useVaultStore.getState().addVault({ name: 'Work', storageType: 'filesystem', vaultPath: '/w' });
    const { deps, pending } = controlledDeps();
    mount(deps);
    await settle(pending[0], 'resolve');
    act(() => useVaultStore.getState().renameVault(first, 'Renamed'));
    act(() => useGitHubStore.getState().setToken('ghp_new'));
    expect(deps.initializeStorage).toHaveBeenCalledTimes(1);
    expect(mainShown()).toBe(true);
    act(() => useVaultStore.getState().setActiveVault(second));
    expect(text()).toContain('Opening vault...');
    expect(deps.clearLists).toHaveBeenCalledTimes(2);
    await settle(pending[1], 'resolve');
    expect(pending[1].path).toBe('/w');
    expect(mainShown()).toBe(true);
  });
});
