/**
 * The content policy in real Chromium, as the desktop host's `--serve` sends it (a header) and
 * as `vite preview` serves the built pages (the meta tag): the app's screens render with no
 * violation, while an injected inline script and `eval` are blocked.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { resolve } from 'node:path';
import { existsSync } from 'node:fs';
import { launchChromium, type ChromiumSession } from '../support/browser';
import { serveWithHost, serveWithVitePreview, type ServedPages } from '../support/servedPages';

const BINARY = resolve(process.env.SCRIVLO_BINARY ?? 'build/host/gtk/scrivlo');

const servers: [string, () => Promise<ServedPages>][] = [
  ['the host\'s --serve (header)', () => serveWithHost(BINARY)],
  ['vite preview (meta tag)', serveWithVitePreview],
];

describe.each(servers)('content policy through %s', (_label, start) => {
  let served: ServedPages;
  let chromium: ChromiumSession;
  const violations: string[] = [];

  beforeAll(async () => {
    if (_label.includes('host') && !existsSync(BINARY)) throw new Error(`Build the host first: ${BINARY}`);
    served = await start();
    chromium = await launchChromium();
    chromium.page.on('console', (message) => {
      if (/Content Security Policy|Refused to/i.test(message.text())) violations.push(message.text());
    });
    await chromium.page.addInitScript(() => {
      document.addEventListener('securitypolicyviolation', (event) => {
        (window as unknown as { __violations: string[] }).__violations ??= [];
        (window as unknown as { __violations: string[] }).__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
    });
  }, 60_000);

  afterAll(async () => {
    await chromium?.close();
    served?.stop();
  });

  it.each(['/', '/editor', '/settings/appearance'])('renders %s with no violation', async (path) => {
    violations.length = 0;
    await chromium.page.goto(`${served.origin}${path}`);
    await chromium.page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
    await chromium.page.waitForTimeout(500);
    const seen = await chromium.page.evaluate(() => (window as unknown as { __violations?: string[] }).__violations ?? []);
    expect([...seen, ...violations]).toEqual([]);
    if (path === '/editor') await chromium.page.screenshot({ path: `test-artifacts/content-policy-${_label.includes('host') ? 'host' : 'preview'}.png` });
  });

  it('blocks an injected inline script and eval while the screen stays up', async () => {
    await chromium.page.goto(`${served.origin}/editor`);
    await chromium.page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
    const outcome = await chromium.page.evaluate(async () => {
      const w = window as unknown as { __inlineRan?: boolean; __violations?: string[] };
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true';
      document.head.append(script);
      const img = document.createElement('img');
      img.setAttribute('src', 'data:,not-an-image');
      img.setAttribute('onerror', 'window.__inlineRan = true');
      document.body.append(img);
      // Code that the test driver evaluates is exempt from the policy; code the page runs is
      // not: a worker made by the page inherits the page's policy.
      const probe = `const blocked = (f) => { try { f(); return false; } catch (e) { return e instanceof EvalError; } };
        postMessage({ evalBlocked: blocked(() => eval('1 + 1')), functionBlocked: blocked(() => new Function('return 1')()) });`;
      const worker = new Worker(URL.createObjectURL(new Blob([probe], { type: 'text/javascript' })));
      const { evalBlocked, functionBlocked } = await new Promise<{ evalBlocked: boolean; functionBlocked: boolean }>((done) => {
        worker.onmessage = (event) => done(event.data);
      });
      worker.terminate();
      await new Promise((r) => setTimeout(r, 200));
      return {
        inlineRan: w.__inlineRan === true,
        evalBlocked,
        functionBlocked,
        directives: [...new Set((w.__violations ?? []).map((v) => v.split(' ')[0]))].sort(),
        rootChildren: document.getElementById('root')?.childElementCount ?? 0,
      };
    });
    expect(outcome).toMatchObject({ inlineRan: false, evalBlocked: true, functionBlocked: true });
    // Reported as blocked scripts (the element and the handler attribute), and nothing else.
    expect(outcome.directives.length).toBeGreaterThan(0);
    expect(outcome.directives.filter((d) => !d.startsWith('script-src'))).toEqual([]);
    expect(outcome.rootChildren).toBeGreaterThan(0);
  });
});
