// Opening a GitHub vault of 1,000 notes from the GitHub stand-in with 50 ms added to every
// answer, in the built app served by `vite preview` to Chromium:
//
//   npx vite build                      # the pages under dist/
//   node bench/github-run.mjs           # 1,000 notes, 50 ms per answer, 3 openings
//   options: --notes <n> (default 1000), --latency <ms> (default 50), --runs <n> (default 3)
//
// Figures, per opening (a page load with the vault already chosen):
// - time from the navigation to the main screen listing note rows;
// - the GitHub requests that opening made;
// - beside it, in the same run, reading every note's blob one request after another, which is
//   what an opening without parallel reads would cost at least.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { launchChromium } from '../tests/support/browser';
import { startFakeGitHub } from '../tests/support/fakeGitHub';
import { serveWithVitePreview, type ServedPages } from '../tests/support/servedPages';

const TOKEN = 'ghp_bench_token';
const SHOTS = join(process.cwd(), 'test-artifacts', 'screens');
const ms = (value: number) => `${value.toFixed(0)} ms`;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function option(args: string[], name: string, fallback: number): number {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
}

function notes(count: number): Record<string, string> {
  const files: Record<string, string> = {};
  for (let i = 0; i < count; i += 1) {
    const folder = `Area ${String(i % 20).padStart(2, '0')}`;
    const id = `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`;
    const body = `# Note ${i}\n\n${'Some words about a topic worth keeping. '.repeat(20 + (i % 30))}\n`;
    files[`${folder}/note-${i}.md`] = `---\nid: ${id}\ncreated: 2025-01-01T00:00:00.000Z\nmodified: 2025-01-02T00:00:00.000Z\n---\n${body}`;
  }
  return files;
}

/** Local storage of a returning user whose active vault is the repository. */
function seedStorage(apiBaseUrl: string): void {
  const vault = { id: 'bench-vault', name: 'ada/notes', storageType: 'github', githubRepo: { owner: 'ada', name: 'notes' }, githubBranch: 'main' };
  localStorage.setItem('scrivlo-settings', JSON.stringify({ state: { hasCompletedOnboarding: true, storageType: 'github' }, version: 3 }));
  localStorage.setItem('scrivlo-vaults', JSON.stringify({ state: { vaults: [vault], activeVaultId: vault.id, _migrated: true }, version: 0 }));
  localStorage.setItem('scrivlo-github', JSON.stringify({ state: { token: 'ghp_bench_token', apiBaseUrl, selectedBranch: 'main' }, version: 0 }));
}

async function openOnce(page: Page, origin: string, shot?: string): Promise<number> {
  const start = Date.now();
  await page.goto(`${origin}/editor`);
  if (shot) {
    // The waiting screen with its "n of m" line, for a look at it.
    await page.locator('.vault-progress__text').waitFor({ timeout: 60_000 });
    await page.screenshot({ path: shot });
  }
  await page.locator('.notes-panel .note-entry, .notes-panel .note-card').first().waitFor({ timeout: 120_000 });
  return Date.now() - start;
}

export async function main(args: string[]): Promise<void> {
  const count = option(args, '--notes', 1000);
  const latency = option(args, '--latency', 50);
  const runs = option(args, '--runs', 3);
  const github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada' });
  let served: ServedPages | undefined;
  const browser = await launchChromium({ viewport: { width: 1280, height: 800 } });
  try {
    github.addRepo({ name: 'notes' });
    const files = notes(count);
    await github.commitFiles('notes', files, { message: 'Seed' });
    served = await serveWithVitePreview();
    await browser.page.addInitScript(seedStorage, github.url);
    console.log(`${count} notes on the GitHub stand-in, ${latency} ms added to every answer`);

    github.setDelay(latency);
    const times: number[] = [];
    const requests: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      const before = github.requests.length;
      const shot = run === 0 ? join(mkdirSync(SHOTS, { recursive: true }) ?? SHOTS, 'github-opening-progress.png') : undefined;
      times.push(await openOnce(browser.page, served.origin, shot));
      requests.push(github.requests.length - before);
      console.log(`  opening ${run + 1}: ${ms(times.at(-1)!)} to the main screen, ${requests.at(-1)} GitHub requests`);
    }

    // The same blobs, one request after another, as a plain client would read them.
    const tree = (await github.repo('notes').store.tree(await github.repo('notes').store.treeOf(github.repo('notes').store.branchSha('main')!), true)).filter(
      (item) => item.type === 'blob',
    );
    const start = Date.now();
    for (const item of tree) {
      const answer = await fetch(`${github.url}/repos/ada/notes/git/blobs/${item.sha}`, { headers: { authorization: `token ${TOKEN}` } });
      await answer.json();
    }
    const sequential = Date.now() - start;

    console.log('');
    console.log(`opening to main screen (median of ${runs}): ${ms(median(times))}, ${median(requests)} requests`);
    console.log(`reading the ${tree.length} blobs one after another:     ${ms(sequential)}`);
  } finally {
    await browser.close();
    served?.stop();
    await github.close();
  }
}
