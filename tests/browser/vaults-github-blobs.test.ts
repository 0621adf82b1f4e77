/**
 * Opening a GitHub vault reads every note's blob in a worker, so the page's own work never holds
 * the next read back: in real Chromium against the GitHub stand-in.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startFakeGitHub, type FakeGitHub } from '../support/fakeGitHub';
import { importInPage, startModuleBrowser, type ModuleBrowser } from '../support/browser';

const TOKEN = 'ghp_blob_reader';
let github: FakeGitHub;
let browser: ModuleBrowser;
let page: Page;

beforeAll(async () => {
  github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  github.addRepo({ name: 'notes' });
  const files: Record<string, string> = {};
  for (let i = 0; i < 40; i += 1) files[`Area ${i % 4}/note ${i}.md`] = `# Note ${i}\n\nÜber ${'words '.repeat(i)}`;
  files['empty-1.md'] = '';
  files['empty-2.md'] = '';
  await github.commitFiles('notes', files, { message: 'Seed' });
  browser = await startModuleBrowser();
  page = browser.page;
  await importInPage(page, { github: '/pages/vcs/github/githubAdapter.ts', pending: '/pages/vcs/github/pendingStore.ts' });
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await github?.close();
});

it('reads many notes in a worker: the right texts, one request per blob, none from the page', async () => {
  github.failNext('GET', /\/git\/blobs\//, { status: 404, body: { message: 'Not Found' } });
  const paths = [...Array.from({ length: 40 }, (_, i) => `Area ${i % 4}/note ${i}.md`), 'empty-1.md', 'empty-2.md', 'nowhere.md'];
  const before = github.requests.length;
  const results = await page.evaluate(
    async ({ url, token, paths }) => {
      const { github, pending } = (window as unknown as { __mods: Record<string, any> }).__mods;
      const adapter = new github.GitHubAdapter(token, 'ada', 'notes', 'main', { baseUrl: url, pendingStore: pending.memoryPendingStore() });
      (window as unknown as { adapter: unknown }).adapter = adapter;
      const texts: (string | Error)[] = await adapter.readFiles(paths);
      return texts.map((t) => (t instanceof Error ? { error: t.message, status: (t as Error & { status?: number }).status ?? null } : t));
    },
    { url: github.url, token: TOKEN, paths },
  );
  const workers = page.workers().map((w) => w.url());
  const pageBlobFetches = await page.evaluate(() => performance.getEntriesByType('resource').filter((e) => e.name.includes('/git/blobs/')).length);
  await page.evaluate(() => (window as unknown as { adapter: { close(): void } }).adapter.close());

  // The first blob answer was a 404: that note, and only it, carries the error with its status.
  const failed = results.filter((r) => typeof r !== 'string');
  expect(failed).toEqual([{ error: 'Not Found (404)', status: 404 }, { error: 'File not found: nowhere.md', status: null }]);
  for (let i = 0; i < 40; i += 1) {
    if (typeof results[i] === 'string') expect(results[i]).toBe(`# Note ${i}\n\nÜber ${'words '.repeat(i)}`);
  }
  expect(results.slice(40, 42)).toEqual(['', '']);
  const blobGets = github.requests.slice(before).filter((r) => r.path.includes('/git/blobs/'));
  // 40 notes and one shared empty blob, each asked for once.
  expect(blobGets).toHaveLength(41);
  expect(new Set(blobGets.map((r) => r.path)).size).toBe(41);
  expect(blobGets.every((r) => r.authorization === `token ${TOKEN}` && r.headers.accept === 'application/vnd.github.v3+json')).toBe(true);
  expect(workers.some((url) => url.includes('blobWorker'))).toBe(true);
  expect(pageBlobFetches).toBe(0);
}, 120_000);
