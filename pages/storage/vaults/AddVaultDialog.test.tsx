import { useState } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../tests/support/fakeGitHub';
import { useGitHubStore } from '../../state/githubStore';
import { AddVaultDialog } from './AddVaultDialog';
import { SignInResume } from '../../service/SignInResume';
import { button, click, press, renderInto, resetVaultStores, submit, text, typeInto, waitFor } from './testing/dom';
import { selectActiveVault, useVaultStore } from './vaultStore';

const TOKEN = 'ghp_valid';
let github: FakeGitHub;
let view: ReturnType<typeof renderInto> | null = null;

function Harness() {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Reopen
      </button>
      <AddVaultDialog open={open} onClose={() => setOpen(false)} />
    </>
  );
}

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  github.addRepo({ name: 'notes', private: true });
});
afterAll(() => github.close());
beforeEach(() => {
  resetVaultStores();
  useGitHubStore.getState().setApiBaseUrl(github.url);
});
afterEach(() => {
  view?.unmount();
  view = null;
  delete (window as { showDirectoryPicker?: unknown }).showDirectoryPicker;
});

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');
const step = () => dialog()?.querySelector<HTMLElement>('[data-step]')?.dataset.step;
const tokenField = () => dialog()!.querySelector<HTMLInputElement>('input[type="password"]')!;
const nameField = () => dialog()!.querySelector<HTMLInputElement>('#add-vault-name')!;

describe('adding a GitHub vault', () => {
  it('signs in with a token, lists the repositories and adds the chosen one as the active vault', async () => {
    view = renderInto(<Harness />);
    click(button('GitHub Repository'));
    expect(step()).toBe('github-auth');
    expect(button('Connect').disabled).toBe(true);
    typeInto(tokenField(), `  ${TOKEN}  `);
    submit(tokenField().form!);
    expect(useGitHubStore.getState().token).toBe(TOKEN);
    await waitFor(() => expect(step()).toBe('repository'));
    expect(text(dialog()!)).toContain('Choose a repository to add as a vault. Signed in as ada.');
    expect(button('Next').disabled).toBe(true);
    click(button('ada/notes'));
    click(button('Next'));
    expect(nameField().value).toBe('ada/notes');
    expect(text(dialog()!)).toContain('Repository: ada/notes (main)');
    typeInto(nameField(), '  Brain  ');
    click(button('Add Vault'));
    expect(dialog()).toBeNull();
    expect(selectActiveVault(useVaultStore.getState())).toMatchObject({
      name: 'Brain',
      storageType: 'github',
      githubRepo: { owner: 'ada', name: 'notes' },
      githubBranch: 'main',
    });
  });

  it('goes straight to the repositories when already signed in', async () => {
    useGitHubStore.setState({ token: TOKEN, username: 'ada' });
    view = renderInto(<Harness />);
    click(button('GitHub Repository'));
    await waitFor(() => expect(step()).toBe('repository'));
  });

  it.each([
    ['a rejected token', null, 'ghp_wrong', 'github-auth'],
    ['a stored token that stopped working', 'ghp_expired', null, 'choose'],
  ])('shows the authentication failure for %s', async (_name, stored, typed, stayAt) => {
    if (stored) useGitHubStore.setState({ token: stored, username: 'ada' });
    view = renderInto(<Harness />);
    click(button('GitHub Repository'));
    if (typed) {
      typeInto(tokenField(), typed);
      click(button('Connect'));
    }
    await waitFor(() => expect(dialog()!.querySelector('[role="alert"]')?.textContent).toBe('Failed to authenticate with GitHub. Check your token.'));
    expect(step()).toBe(stayAt);
    expect(useVaultStore.getState().vaults).toEqual([]);
  });
});

describe('coming back from the sign-in with GitHub', () => {
  afterEach(() => {
    sessionStorage.clear();
    window.history.replaceState(null, '', '/');
  });

  it('opens the dialog again and carries on with the token the sign-in handed over', async () => {
    sessionStorage.setItem('scrivlo-sign-in-resume', 'add-vault');
    window.history.replaceState(null, '', `/editor#github_token=${TOKEN}`);
    view = renderInto(<SignInResume />);
    await waitFor(() => expect(step()).toBe('repository'));
    expect(useGitHubStore.getState()).toMatchObject({ token: TOKEN, username: 'ada' });
    expect(text(dialog()!)).toContain('ada/notes');
    expect(window.location.hash).toBe('');
    expect(sessionStorage.getItem('scrivlo-sign-in-resume')).toBeNull();
  });

  it('stays closed when the sign-in never came back', () => {
    sessionStorage.setItem('scrivlo-sign-in-resume', 'add-vault');
    view = renderInto(<SignInResume />);
    expect(dialog()).toBeNull();
  });
});

describe('adding a local folder', () => {
  it('suggests the folder name, and closing starts the dialog over', async () => {
    (window as { showDirectoryPicker?: unknown }).showDirectoryPicker = async () => ({ name: 'Research' });
    view = renderInto(<Harness />);
    click(button('Local Folder'));
    await waitFor(() => expect(step()).toBe('name'));
    expect(nameField().value).toBe('Research');
    expect(text(dialog()!)).toContain('Folder: Research');
    typeInto(nameField(), '   ');
    expect(button('Add Vault').disabled).toBe(true);
    press(document, 'Escape');
    expect(dialog()).toBeNull();
    click(button('Reopen'));
    expect(step()).toBe('choose');
    click(button('Local Folder'));
    await waitFor(() => expect(step()).toBe('name'));
    submit(nameField().form!);
    expect(useVaultStore.getState().vaults).toEqual([{ id: expect.any(String), name: 'Research', storageType: 'filesystem', vaultPath: 'Research' }]);
  });

  it('does not offer a local folder where no folder picker exists', () => {
    view = renderInto(<Harness />);
    expect(text(dialog()!)).not.toContain('Local Folder');
  });
});
