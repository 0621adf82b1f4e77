/**
 * Rich content under the content policy in the real desktop window (WebKit, pages from the app
 * scheme with the policy header): a note with a Mermaid diagram and TeX maths, and its PDF
 * attachment in the viewer (pdf.js and its worker from the bundle), render with no policy
 * violation and no error written to the console.
 *
 * Needs the built executable with a current bundle and a desktop session:
 *   npx vite build && ninja -C build/host
 *   scripts/desktop-session.sh npx vitest run --project browser tests/desktop/content-policy-rich-desktop.test.ts
 */
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { PREVIEW_PROBE, RENDERED_PROBE, RICH_NOTE_FILE, RICH_NOTE_TEXT, RICH_PDF_NAME, RICH_PDF_PATH, onePagePdf, type Rendered } from '../browser/richNoteFixture';
import { ARTIFACTS, BINARY, requireDesktop, shutDown, startProfileDriver, waitFor, waitForApp, clickButton, clickMarked, pageHas } from './desktopHarness';
import type { Driver, DriverSession } from './webDriver';

let root: string;
let driver: Driver | undefined;
let session: DriverSession | undefined;

const has = (selector: string) => session!.execute<boolean>(`return !!document.querySelector(arguments[0])`, selector);
const rendered = () => session!.execute<Rendered>(RENDERED_PROBE);

async function shot(name: string): Promise<void> {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `content-policy-rich-${name}.png`), await session!.screenshot());
}

beforeAll(async () => {
  requireDesktop();
  root = mkdtempSync(join(tmpdir(), 'scrivlo-rich-'));
  const vault = join(root, 'Rich Vault');
  const pdf = join(vault, RICH_PDF_PATH);
  mkdirSync(dirname(pdf), { recursive: true });
  writeFileSync(join(vault, RICH_NOTE_FILE), RICH_NOTE_TEXT);
  writeFileSync(pdf, onePagePdf('Quarterly report'));
  ({ driver } = await startProfileDriver(join(root, 'profile'), { SCRIVLO_TEST_PICK_FOLDER: vault }));
});

afterEach(async ({ task }) => {
  if (task.result?.state === 'fail' && session) await shot(`failed-${task.name.slice(0, 30).replace(/\W+/g, '-')}`).catch(() => undefined);
});

afterAll(() => shutDown(session, driver, root));

describe('rich content under the content policy in the desktop window', () => {
  it('opens the vault with the note', async () => {
    session = await driver!.newSession(BINARY, []);
    await waitForApp(session);
    // The pages move between screens without reloading: these listeners see every screen after.
    await session.execute(`
      window.__problems = [];
      document.addEventListener('securitypolicyviolation', (e) => window.__problems.push('violation: ' + e.violatedDirective + ' ' + e.blockedURI));
      const error = console.error.bind(console);
      console.error = (...args) => { window.__problems.push('console: ' + args.map(String).join(' ')); error(...args); };
      window.addEventListener('error', (e) => window.__problems.push('error: ' + e.message));
      window.addEventListener('unhandledrejection', (e) => window.__problems.push('rejection: ' + String(e.reason)));`);
    await waitFor('the landing page', () => has('a[href="/editor"]'));
    await session.click('a[href="/editor"]');
    await waitFor('onboarding', () => pageHas(session!, 'Get Started'));
    await clickButton(session!, 'Get Started');
    await clickButton(session!, 'Use a local folder instead');
    await clickButton(session!, 'Open My Notes');
    await waitFor('the main screen', () => has('[data-screen="main-screen"]'), 20_000);
    await waitFor('the note in the list', () =>
      session!.execute<boolean>(`return Array.from(document.querySelectorAll('[aria-label="Notes"] button')).some((b) => b.textContent.startsWith('Rich content'))`),
    );
  });

  it('renders the diagram and the maths of a note', async () => {
    await clickMarked(
      session!,
      'the note in the list',
      `const b = Array.from(document.querySelectorAll('[aria-label="Notes"] button')).find((el) => el.textContent.startsWith('Rich content'));
       b?.setAttribute('data-test-target', '1');
       return !!b;`,
    );
    const seen = await waitFor('the diagram and the maths', async () => {
      const now = await rendered();
      return now.mermaidSvg && now.mathBlock && now.mathInline ? now : now.mermaidError || now.mathError ? now : undefined;
    }, 30_000);
    expect(seen).toMatchObject({ mermaidSvg: true, mathBlock: true, mathInline: true, mermaidError: null, mathError: null });
    await shot('note');
  });

  it('shows the PDF attachment with pdf.js and its bundled worker', async () => {
    await waitFor('the attachment card', () => has(`.attachment-card[title="${RICH_PDF_NAME}"]`));
    await session!.click(`.attachment-card[title="${RICH_PDF_NAME}"]`);
    const ink = await waitFor('the PDF page on the canvas', async () => (await rendered()).pdfInk > 200 && (await rendered()).pdfInk, 30_000);
    expect(ink).toBeGreaterThan(200);
    await new Promise((r) => setTimeout(r, 300));
    await shot('pdf');
  });

  it('draws the diagram and the maths in the Preview view too', async () => {
    await session!.click('.viewer__btn[aria-label="Close"]');
    await waitFor('the viewer to close', async () => !(await has('.viewer__page')));
    await clickMarked(
      session!,
      'the Preview tab',
      `const t = Array.from(document.querySelectorAll('[role="tab"]')).find((el) => el.textContent.trim() === 'Preview');
       t?.setAttribute('data-test-target', '1');
       return !!t;`,
    );
    const seen = await waitFor('the preview', async () => {
      const now = await session!.execute<Record<string, boolean>>(PREVIEW_PROBE);
      return Object.values(now).every(Boolean) && now;
    }, 30_000);
    expect(seen).toEqual({ mermaidSvg: true, mathBlock: true, mathInline: true });
    await shot('preview');
  });

  it('met no policy violation and no error on the way', async () => {
    expect(await session!.execute<string[]>(`return window.__problems`)).toEqual([]);
  });
});
