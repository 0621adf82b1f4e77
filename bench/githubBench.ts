// Opening a GitHub vault of 1,000 notes from the GitHub stand-in with 50 ms added to every
// answer, in the built app served by `vite preview` to Chromium:
//
//   npx vite build                      # the pages under dist/
//   node bench/github-run.mjs           # 1,000 notes, 50 ms per answer, 3 openings
//   options: --notes <n> (default 1000), --latency <ms> (default 50), --runs <n> (default 3),
//            --http2 (the stand-in over HTTPS with HTTP/2, as GitHub serves; default HTTP/1.1)
//
// Figures, per opening (a page load with the vault already chosen):
// - time from the navigation to the main screen listing note rows;
// - the GitHub requests that opening made;
// - where its time went: requests by kind, how many were in flight at once, the stand-in's own
//   cost per read, the time after the last read;
// - beside it, in the same run, reading every note's blob one request after another (what an
//   opening without parallel reads would cost at least), and six at a time from Node (what the
//   stand-in serves to a browser's six HTTP/1.1 connections, with no page in the way).
import { mkdirSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { launchChromium } from '../tests/support/browser';
import { startFakeGitHub } from '../tests/support/fakeGitHub';
import type { RecordedRequest } from '../tests/support/github/types';
import { serveWithVitePreview, type ServedPages } from '../tests/support/servedPages';

const TOKEN = 'ghp_bench_token';
const SHOTS = join(process.cwd(), 'test-artifacts', 'screens');
const ms = (value: number) => `${value.toFixed(0)} ms`;
// Other work on the machine slows every figure: print what it was.
const load = () => `load average ${loadavg().map((n) => n.toFixed(2)).join(', ')}`;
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

/** Where an opening's time went, from the stand-in's side. */
function profile(requests: RecordedRequest[], latency: number, start: number, end: number): string[] {
  const answered = requests.filter((r) => r.receivedAt !== undefined && r.answeredAt !== undefined);
  const kinds = new Map<string, number>();
  for (const r of answered) {
    const kind = `${r.method} ${r.path.replace(/^\/repos\/[^/]+\/[^/]+/, '').replace(/[0-9a-f]{40}/g, ':sha').replace(/\/contents\/.*/, '/contents/:path')}`;
    kinds.set(kind, (kinds.get(kind) ?? 0) + 1);
  }
  const blobs = answered.filter((r) => r.method === 'GET' && r.path.includes('/git/blobs/'));
  const distinct = new Set(blobs.map((r) => r.path)).size;
  // Most answers in flight at once, over every request of the opening.
  const marks = answered.flatMap((r) => [[r.receivedAt!, 1], [r.answeredAt!, -1]] as const).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  let inFlight = 0;
  let peak = 0;
  for (const [, step] of marks) peak = Math.max(peak, (inFlight += step));
  const lines = [`    requests: ${[...kinds].sort((a, b) => b[1] - a[1]).map(([k, n]) => `${n} × ${k}`).join(', ')}`];
  if (blobs.length > 0) {
    const first = Math.min(...blobs.map((r) => r.receivedAt!));
    const last = Math.max(...blobs.map((r) => r.answeredAt!));
    const busy = blobs.reduce((sum, r) => sum + (r.answeredAt! - r.receivedAt!), 0);
    const serverCost = busy / blobs.length - latency;
    lines.push(
      `    blob reads: ${blobs.length} (${distinct} distinct), from ${ms(first - start)} after the navigation for ${ms(last - first)};` +
        ` in flight at once: ${(busy / (last - first)).toFixed(1)} on average, ${peak} at most; stand-in cost ${serverCost.toFixed(1)} ms per read beyond the ${latency} ms added`,
      `    after the last blob read: ${ms(end - last)} to the main screen`,
    );
  }
  return lines;
}

async function openOnce(page: Page, origin: string, shot?: string): Promise<{ start: number; end: number }> {
  const start = Date.now();
  await page.goto(`${origin}/editor`);
  if (shot) {
    // The waiting screen with its "n of m" line, for a look at it.
    await page.locator('.vault-progress__text').waitFor({ timeout: 60_000 });
    await page.screenshot({ path: shot });
  }
  await page.locator('.notes-panel .note-entry, .notes-panel .note-card').first().waitFor({ timeout: 120_000 });
  return { start, end: Date.now() };
}

/** Reads every blob from Node, `parallel` at a time: what the stand-in serves without a browser. */
async function readBlobs(url: string, shas: string[], parallel: number): Promise<number> {
  const start = Date.now();
  let next = 0;
  const worker = async () => {
    while (next < shas.length) {
      const sha = shas[next++];
      const answer = await fetch(`${url}/repos/ada/notes/git/blobs/${sha}`, { headers: { authorization: `token ${TOKEN}` } });
      await answer.json();
    }
  };
  await Promise.all(Array.from({ length: parallel }, worker));
  return Date.now() - start;
}

export async function main(args: string[]): Promise<void> {
  const count = option(args, '--notes', 1000);
  const latency = option(args, '--latency', 50);
  const runs = option(args, '--runs', 3);
  const http2 = args.includes('--http2');
  // Node's own reads below must accept the stand-in's throwaway certificate too.
  if (http2) process.env.NODE_TLS_REJECT_UNAUTHORIZED = '0';
  const github = await startFakeGitHub({ tokens: [TOKEN], login: 'ada', http2 });
  let served: ServedPages | undefined;
  const browser = await launchChromium({ viewport: { width: 1280, height: 800 }, ignoreHTTPSErrors: http2 });
  try {
    github.addRepo({ name: 'notes' });
    const files = notes(count);
    await github.commitFiles('notes', files, { message: 'Seed' });
    served = await serveWithVitePreview();
    await browser.page.addInitScript(seedStorage, github.url);
    console.log(`${count} notes on the GitHub stand-in (${http2 ? 'HTTP/2' : 'HTTP/1.1'}), ${latency} ms added to every answer (${load()})`);

    github.setDelay(latency);
    const times: number[] = [];
    const requests: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      const before = github.requests.length;
      const preflights = github.preflights;
      const shot = run === 0 ? join(mkdirSync(SHOTS, { recursive: true }) ?? SHOTS, 'github-opening-progress.png') : undefined;
      const { start, end } = await openOnce(browser.page, served.origin, shot);
      times.push(end - start);
      requests.push(github.requests.length - before);
      console.log(`  opening ${run + 1}: ${ms(times.at(-1)!)} to the main screen, ${requests.at(-1)} GitHub requests (${github.preflights - preflights} CORS preflights besides)`);
      for (const line of profile(github.requests.slice(before), latency, start, end)) console.log(line);
    }

    // The same blobs, one request after another, as a plain client would read them.
    const tree = (await github.repo('notes').store.tree(await github.repo('notes').store.treeOf(github.repo('notes').store.branchSha('main')!), true)).filter(
      (item) => item.type === 'blob',
    );
    const shas = tree.map((item) => item.sha);
    const sequential = await readBlobs(github.url, shas, 1);
    // A browser keeps at most 6 connections to one HTTP/1.1 server such as the stand-in.
    const sixAtOnce = await readBlobs(github.url, shas, 6);

    console.log('');
    console.log(`opening to main screen (median of ${runs}): ${ms(median(times))}, ${median(requests)} requests`);
    console.log(`reading the ${tree.length} blobs one after another:     ${ms(sequential)}`);
    console.log(`reading them 6 at a time from Node:       ${ms(sixAtOnce)}`);
    console.log(load());
  } finally {
    await browser.close();
    served?.stop();
    await github.close();
  }
}
