import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../../../../tests/support/fakeGitHub';
import { createGitHubRepo, fetchGitHubAccount, NEW_REPO_DESCRIPTION, sanitizeRepoName } from './githubApi';
import { useGitHubStore } from '../../../state/githubStore';
import { GITHUB_API_URL, githubApiBaseUrl } from './githubApiBase';

const TOKEN = 'ghp_test_token';
let github: FakeGitHub;

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
});
afterAll(() => github.close());
beforeEach(() => {
  useGitHubStore.getState().setApiBaseUrl(github.url);
  github.requests.length = 0;
});

describe('GitHub calls', () => {
  it('reads the user and the repositories most recently updated first, first page of 100', async () => {
    github.addRepo({ name: 'old', updatedAt: '2024-01-01T00:00:00Z' });
    github.addRepo({ name: 'fresh', private: true, updatedAt: '2025-02-01T00:00:00Z' });
    const { user, repos } = await fetchGitHubAccount(TOKEN);
    expect(user).toEqual({ login: 'ada', avatarUrl: github.avatarUrl });
    expect(repos).toEqual([
      { owner: 'ada', name: 'fresh', private: true },
      { owner: 'ada', name: 'old', private: false },
    ]);
    const list = github.requests.find((r) => r.path === '/user/repos')!;
    expect(list.query).toEqual({ sort: 'updated', per_page: '100', page: '1' });
    expect(list.authorization).toBe(`token ${TOKEN}`);
  });

  it('creates a private repository with a first commit and the description', async () => {
    const repo = await createGitHubRepo(TOKEN, 'brain');
    expect(repo).toEqual({ owner: 'ada', name: 'brain', private: true });
    expect(github.requests.at(-1)!.body).toEqual({ name: 'brain', private: true, auto_init: true, description: NEW_REPO_DESCRIPTION });
    await expect(createGitHubRepo(TOKEN, 'brain')).rejects.toMatchObject({ status: 422 });
  });

  it('fails with GitHub status 401 for a wrong token', async () => {
    await expect(fetchGitHubAccount('ghp_wrong')).rejects.toMatchObject({ status: 401 });
  });
});

describe('GitHub API address setting', () => {
  it.each([
    ['a self-hosted GitHub over https', 'https://github.example.com/api/v3/', 'https://github.example.com/api/v3'],
    ['a stand-in on loopback', 'http://127.0.0.1:4010/', 'http://127.0.0.1:4010'],
    ['nothing', '  ', GITHUB_API_URL],
  ])('uses %s', (_name, value, expected) => {
    useGitHubStore.getState().setApiBaseUrl(value);
    expect(githubApiBaseUrl()).toBe(expected);
  });

  it.each([
    ['plain http to another computer', 'http://github.example.com', 'must start with https://'],
    ['credentials in the address', 'https://user:pw@github.example.com', 'plain address'],
    ['no address at all', 'github.com', 'not a valid address'],
  ])('refuses %s, so the token never leaves unencrypted', (_name, value, message) => {
    useGitHubStore.getState().setApiBaseUrl(value);
    expect(() => githubApiBaseUrl()).toThrow(message);
  });
});

describe('repository names', () => {
  it('turns every character GitHub refuses into a dash', () => {
    expect(sanitizeRepoName('My notes/2025 ✨.v1_a-b')).toBe('My-notes-2025--.v1_a-b');
  });
});
