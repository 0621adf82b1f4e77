import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../../tests/support/fakeGitHub';
import { useGitHubStore } from '../../../state/githubStore';
import { useSettingsStore } from '../../../state/settingsStore';
import { button, click, renderInto, resetVaultStores, submit, text, typeInto, waitFor } from '../testing/dom';
import { useVaultStore } from '../vaultStore';
import { Onboarding } from './Onboarding';

const TOKEN = 'gho_signed_in';
let github: FakeGitHub;
let view: ReturnType<typeof renderInto> | null = null;

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
});
afterAll(() => github.close());
beforeEach(() => {
  resetVaultStores();
  useGitHubStore.getState().setApiBaseUrl(github.url);
  github.repos.length = 0;
  github.requests.length = 0;
  github.addRepo({ name: 'old-notes', updatedAt: '2024-05-01T00:00:00Z' });
  github.addRepo({ name: 'diary', private: true, updatedAt: '2025-02-01T00:00:00Z' });
});
afterEach(() => {
  view?.unmount();
  view = null;
  document.cookie = 'github_token=; path=/; max-age=0';
});

const repoRows = () => Array.from(document.querySelectorAll('.repo-list__item')).map((el) => el.textContent);
const nameField = () => document.querySelector<HTMLInputElement>('#create-repo-name')!;

async function toRepoStep() {
  view = renderInto(<Onboarding />);
  click(button('Get Started'));
  await waitFor(() => expect(repoRows()).toHaveLength(2));
}

describe('onboarding with GitHub', () => {
  it('takes the sign-in cookie, lists the repositories, and ends with the chosen one as the active vault', async () => {
    document.cookie = `github_token=${TOKEN}; path=/`;
    await toRepoStep();
    expect(useGitHubStore.getState()).toMatchObject({ token: TOKEN, username: 'ada', avatarUrl: github.avatarUrl });
    expect(document.cookie).not.toContain('github_token');
    expect(repoRows()).toEqual(['ada/diaryprivate', 'ada/old-notes']);
    expect(button('Use This Repository').disabled).toBe(true);

    click(button('ada/diary'));
    const branch = document.querySelector<HTMLInputElement>('#onboarding-branch')!;
    expect(branch.value).toBe('main');
    typeInto(branch, 'journal');
    click(button('Use This Repository'));
    expect(text()).toContain("You're all set!");
    expect(text()).toContain('ada/diary');
    expect(useSettingsStore.getState()).toMatchObject({ storageType: 'github', vaultName: 'ada/diary', vaultPath: 'ada/diary' });
    expect(useGitHubStore.getState()).toMatchObject({ selectedRepo: { owner: 'ada', name: 'diary' }, selectedBranch: 'journal' });

    click(button('Open My Notes'));
    const { vaults, activeVaultId } = useVaultStore.getState();
    expect(vaults).toEqual([{ id: activeVaultId, name: 'ada/diary', storageType: 'github', githubRepo: { owner: 'ada', name: 'diary' }, githubBranch: 'journal' }]);
    expect(useSettingsStore.getState().hasCompletedOnboarding).toBe(true);
  });

  it('creates a private repository from a cleaned-up name and selects it first in the list', async () => {
    useGitHubStore.getState().setToken(TOKEN);
    await toRepoStep();
    typeInto(nameField(), 'my notes/2025');
    expect(nameField().value).toBe('my-notes-2025');
    submit(nameField().form!);
    await waitFor(() => expect(repoRows()[0]).toBe('ada/my-notes-2025private'));
    expect(nameField().value).toBe('');
    expect(document.querySelector('.repo-list__item--selected')?.textContent).toBe('ada/my-notes-2025private');
    expect(github.requests.find((r) => r.method === 'POST')?.body).toMatchObject({ name: 'my-notes-2025', private: true, auto_init: true });
  });

  it.each([
    ['loading the repositories', 'GET', '/user/repos', 'Failed to load repositories.'],
    ['creating a repository', 'POST', '/user/repos', 'Failed to create repository. The name may already be taken.'],
  ])('shows the failure of %s', async (_name, method, path, message) => {
    useGitHubStore.getState().setToken(TOKEN);
    if (method === 'GET') github.failNext(method, path, { status: 500, body: { message: 'Server Error' } });
    view = renderInto(<Onboarding />);
    click(button('Get Started'));
    if (method === 'POST') {
      await waitFor(() => expect(repoRows()).toHaveLength(2));
      typeInto(nameField(), 'diary');
      click(button('Create'));
    }
    await waitFor(() => expect(document.querySelector('[role="alert"]')?.textContent).toContain(message));
  });

  it('offers to refresh an empty list', async () => {
    github.repos.length = 0;
    useGitHubStore.getState().setToken(TOKEN);
    view = renderInto(<Onboarding />);
    click(button('Get Started'));
    await waitFor(() => expect(text()).toContain('No repositories yet. Create one above to get started!'));
    github.addRepo({ name: 'later' });
    click(button('or refresh to load existing repos'));
    await waitFor(() => expect(repoRows()).toEqual(['ada/later']));
  });

  it('greets a known user by name and leaves the cookie alone when a token is already stored', () => {
    useGitHubStore.setState({ token: 'ghp_stored', username: 'ada', avatarUrl: github.avatarUrl });
    document.cookie = `github_token=${TOKEN}; path=/`;
    view = renderInto(<Onboarding />);
    expect(document.querySelector('h1')?.textContent).toBe('Welcome, @ada!');
    expect(useGitHubStore.getState().token).toBe('ghp_stored');
    expect(document.cookie).toContain('github_token');
  });
});
