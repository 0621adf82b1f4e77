/**
 * AI assistance end to end in real Chromium: the whole app from the Vite dev server over a local
 * folder vault (the origin-private file system), with the AI providers played by the loopback
 * stand-in (tests/support/aiProviders.ts; its Claude proxy mounted on the dev server as the web
 * service's `/api/ai/proxy`) and a fake microphone. Screenshots go to test-artifacts/ai/.
 *
 *   npx vitest run --project browser tests/browser/ai-assistance.test.ts
 */
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { aiProvidersHandler, startAIProviders, type AIProviders } from '../support/aiProviders';
import { CHROMIUM_ARGS } from '../support/browser';

const SHOTS = resolve('test-artifacts', 'ai');
const MEETING_ID = '3c1f6d0e-2222-4333-8444-555566667777';
const PLAN_ID = '4d2e7f1a-3333-4444-8555-666677778888';

const SEED: Record<string, string> = {
  'welcome.md': '# Welcome\n\nThe first note.\n',
  'Work/meeting.md': `---\nid: ${MEETING_ID}\ncreated: '2025-01-03T10:00:00.000Z'\nmodified: '2025-01-03T10:00:00.000Z'\n---\n# Meeting\n\nwe should maybe talk about the budget on monday i think.\n`,
  'Work/plan.md': `---\nid: ${PLAN_ID}\ncreated: '2025-01-02T10:00:00.000Z'\nmodified: '2025-01-02T10:00:00.000Z'\n---\n# Plan\n\n- [ ] Send the invoice by Friday\n`,
};

let ai: AIProviders;
let server: ViteDevServer;
let origin = '';
let profile = '';
let context: BrowserContext;
let page: Page;
const pageErrors: string[] = [];

/** A one-page PDF whose page reads "Quarterly report" and "Revenue grew 12 percent". */
function samplePdf(): Buffer {
  const content = 'BT /F1 14 Tf 20 150 Td (Quarterly report) Tj 0 -24 Td (Revenue grew 12 percent) Tj ET';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let pdf = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(pdf.length);
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(pdf, 'latin1');
}

async function vaultFile(path: string): Promise<string | null> {
  return page.evaluate(async (path) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
    const parts = path.split('/');
    try {
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
      return await (await (await dir.getFileHandle(parts[parts.length - 1])).getFile()).text();
    } catch {
      return null;
    }
  }, path);
}

async function vaultListing(path: string): Promise<string[]> {
  return page.evaluate(async (path) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault');
    try {
      for (const part of path.split('/')) dir = await dir.getDirectoryHandle(part);
    } catch {
      return [];
    }
    const names: string[] = [];
    for await (const name of (dir as unknown as { keys(): AsyncIterable<string> }).keys()) names.push(name);
    return names;
  }, path);
}

/** Runs `fn` on a module of the app, the same instance the app uses (the dev server serves one). */
async function withModule<T>(url: string, fn: string): Promise<T> {
  return page.evaluate(`import(${JSON.stringify(url)}).then((m) => (${fn})(m))`) as Promise<T>;
}

const setAI = (state: Record<string, unknown>) =>
  withModule('/pages/ai/aiStore.ts', `(m) => { m.useAIStore.setState(${JSON.stringify(state)}); }`);

const titleField = () => page.getByRole('textbox', { name: 'Title' });
const noteBody = () => page.getByRole('textbox', { name: 'Note body' });
const saveStatus = () => page.locator('.save-status').textContent();

async function openNote(title: string) {
  await page.locator('.notes-panel .note-entry, .notes-panel .note-card').filter({ has: page.getByText(title, { exact: true }) }).click();
  await expect.poll(() => titleField().inputValue()).toBe(title);
}

async function shoot(name: string) {
  await page.waitForTimeout(400);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  ai = await startAIProviders();
  const proxy = aiProvidersHandler(ai.state);
  server = await createServer({
    configFile: join(process.cwd(), 'vite.config.ts'),
    logLevel: 'error',
    server: { port: 0, strictPort: false, host: '127.0.0.1', hmr: false },
    // pdf.js is imported on first use; bundle it up front so a late discovery does not reload the page.
    optimizeDeps: { entries: ['pages/**/*.{ts,tsx}', '!pages/**/*.test.{ts,tsx}'], include: ['pdfjs-dist/legacy/build/pdf.mjs'] },
    plugins: [
      {
        name: 'web-service-ai-proxy',
        configureServer(dev) {
          dev.middlewares.use((req, res, next) => {
            if (!req.url?.startsWith('/api/ai/proxy')) return next();
            void proxy(req, res);
          });
        },
      },
    ],
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === 'string') throw new Error('Vite dev server has no port');
  origin = `http://127.0.0.1:${address.port}`;

  profile = mkdtempSync(join(tmpdir(), 'scrivlo-ai-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_ARGS, '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
    viewport: { width: 1280, height: 800 },
  });
  await context.grantPermissions(['microphone'], { origin });
  page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') console.log('[page]', message.text());
  });
  await page.addInitScript(() => {
    (window as unknown as { showDirectoryPicker: () => Promise<FileSystemDirectoryHandle> }).showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
  });
  await page.goto(`${origin}/tests/support/blank.html`);
  await page.evaluate(
    async ({ seed, url }) => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('vault', { create: true });
      for (const [path, text] of Object.entries(seed)) {
        let dir = root;
        const parts = path.split('/');
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        const writable = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
        await writable.write(text);
        await writable.close();
      }
      const state = { provider: 'openai', apiKey: 'sk-test', model: 'gpt-4o', spellingVariant: 'british', defaultTone: null, customInstructions: null, baseUrls: { openai: url } };
      localStorage.setItem('scrivlo-ai', JSON.stringify({ state, version: 0 }));
    },
    { seed: SEED, url: ai.url },
  );
});

afterEach(async ({ task }) => {
  if (task.result?.state === 'fail') await page.screenshot({ path: join(SHOTS, `failed-${task.name.slice(0, 40).replace(/\W+/g, '-')}.png`) });
});

afterAll(async () => {
  await context?.close().catch(() => undefined);
  if (profile) rmSync(profile, { recursive: true, force: true });
  await server?.close();
  await ai?.close();
});

describe('AI assistance in the app', () => {
  it('opens the vault', async () => {
    // A cold dev server may still be optimising dependencies on the first load: load again then.
    const start = page.getByRole('button', { name: 'Get Started' });
    for (let attempt = 0; attempt < 4; attempt++) {
      await page.goto(`${origin}/editor`, { timeout: 120_000 });
      await start.or(page.getByRole('button', { name: 'Try Again' })).first().waitFor({ timeout: 90_000 });
      if (await start.isVisible()) break;
      await page.waitForTimeout(3000);
    }
    await page.getByRole('button', { name: 'Get Started' }).click();
    await page.getByRole('button', { name: /Use a local folder instead/ }).click();
    await page.getByRole('button', { name: 'Open My Notes' }).click();
    await page.locator('[data-screen="main-screen"]').waitFor({ timeout: 60_000 });
    if (await page.locator('.sidebar--collapsed').isVisible()) await page.locator('.sidebar-rail').getByRole('button', { name: 'Folders' }).click();
    await page.locator('.tree-folder__name', { hasText: 'Work' }).waitFor();
  });

  it('improves selected text through the action menu and inserts the result', async () => {
    await openNote('Meeting');
    await noteBody().getByText('we should maybe talk').click({ clickCount: 3 });
    const reply = ['We should ', 'discuss the budget ', 'on Monday.'];
    ai.reply({ tokens: reply, delayMs: 1500 });

    await page.locator('.selection-menu').getByRole('button', { name: 'AI Actions' }).click();
    const menu = page.getByRole('menu', { name: 'AI Actions' });
    await menu.waitFor();
    // Opens 4 px under its button, with its left edge at the button's.
    const button = (await page.locator('.selection-menu').getByRole('button', { name: 'AI Actions' }).boundingBox())!;
    const box = (await menu.boundingBox())!;
    expect(Math.round(box.y)).toBe(Math.round(button.y + button.height + 4));
    expect(Math.round(box.x)).toBe(Math.round(button.x));
    await shoot('action-menu');
    await menu.getByRole('menuitem', { name: 'Improve Writing' }).click();

    const dialog = page.getByRole('dialog', { name: /Working magic|AI Result/ });
    await page.getByRole('heading', { name: 'Working magic...' }).waitFor();
    // Escape while it streams leaves the dialog open.
    await page.keyboard.press('Escape');
    expect(await page.getByRole('heading', { name: 'Working magic...' }).count()).toBe(1);
    await page.screenshot({ path: join(SHOTS, 'result-working.png') });
    await page.getByRole('heading', { name: 'AI Result' }).waitFor();
    await expect.poll(() => dialog.locator('.ai-result__text').textContent()).toBe(reply.join(''));
    await shoot('result-done');

    const body = ai.requests.at(-1)!.body as { messages: { role: string; content: string }[] };
    expect(body.messages[0].content).toContain('- Use British English spelling and grammar');
    expect(body.messages[1].content).toMatch(/^Improve the following text\.[^\n]*\n\nwe should maybe talk about the budget on monday i think\.$/);

    await dialog.getByRole('button', { name: 'Insert into note' }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => noteBody().textContent()).toContain('We should discuss the budget on Monday.');
    await expect.poll(saveStatus, { timeout: 10_000 }).toBe('Saved');
    const file = await vaultFile('Work/meeting.md');
    expect(file).toContain('We should discuss the budget on Monday.');
    expect(file).not.toContain('maybe talk');
  });

  it('chats about the note through the Claude proxy, then clears the conversation', async () => {
    await setAI({ provider: 'claude', model: 'claude-sonnet-4-5-20250929', apiKey: 'sk-ant-test' });
    ai.reply({ tokens: ['The note ', 'is about **the budget**.'], delayMs: 150 });
    await page.getByRole('button', { name: 'AI Chat' }).click();
    const panel = page.locator('[data-panel="chat"]');
    await panel.getByText('Ask anything about this note...').waitFor();
    const input = panel.getByRole('textbox', { name: 'Ask about this note' });
    await input.fill('What is this note about?');
    await input.press('Enter');
    await panel.locator('.ai-chat__message--assistant .ai-chat__bubble', { hasText: 'The note is about **the budget**.' }).waitFor();
    await shoot('chat-panel');

    const request = ai.requests.at(-1)!;
    expect(request.path).toBe('/api/ai/proxy');
    const body = request.body as { provider: string; apiKey: string; system: string; messages: unknown[] };
    expect(body.provider).toBe('claude');
    expect(body.apiKey).toBe('sk-ant-test');
    expect(body.system).toContain('Current note content:\n---\nWe should discuss the budget on Monday.');
    expect(body.messages).toEqual([{ role: 'user', content: 'What is this note about?' }]);

    await panel.getByRole('button', { name: 'Clear conversation' }).click();
    await panel.getByText('Ask anything about this note...').waitFor();
    expect(await panel.locator('.ai-chat__message').count()).toBe(0);
    await panel.getByRole('button', { name: 'Close chat' }).click();
    await setAI({ provider: 'openai', model: 'gpt-4o', apiKey: 'sk-test' });
  });

  it('summarises a folder, saves the summary in the vault and marks it stale after an edit', async () => {
    await setAI({ provider: 'openai', model: 'gpt-4o', apiKey: 'sk-test' });
    ai.reply({ tokens: ['## Action items\n', '- Send the invoice by **Friday**\n', '- Budget talk on Monday'], delayMs: 300 });
    await page.locator('.tree-folder__name', { hasText: 'Work' }).click();
    await page.getByRole('button', { name: 'Generate Summary' }).waitFor();
    await shoot('summary-ready');
    await page.getByRole('button', { name: 'Generate Summary' }).click();
    await page.getByText('Analyzing 2 notes...').waitFor();
    await shoot('summary-generating');
    await page.getByRole('button', { name: 'Regenerate' }).waitFor();
    await page.locator('.folder-summary__markdown h2', { hasText: 'Action items' }).waitFor();
    await shoot('summary-cached');

    const message = (ai.requests.at(-1)!.body as { messages: { role: string; content: string }[] }).messages[1].content;
    expect(message).toMatch(/^Summarize the following 2 notes from the "Work" folder:\n\n## Note 1: /);
    const stored = JSON.parse((await vaultFile('.scrivlo/folder-summaries.json')) ?? '{}');
    expect(Object.keys(stored.summaries.Work.noteSnapshots).sort()).toEqual([MEETING_ID, PLAN_ID].sort());

    await openNote('Plan');
    await noteBody().click();
    await page.keyboard.press('End');
    await page.keyboard.type(' and call the bank');
    await expect.poll(saveStatus, { timeout: 10_000 }).toBe('Saved');
    await page.locator('.tree-folder__name', { hasText: 'Work' }).click();
    await page.getByText('1 note changed since this summary').waitFor();
    await shoot('summary-stale');
  });

  it('records a voice note, saves it and inserts its transcription', async () => {
    await setAI({ provider: 'openai', model: 'gpt-4o', apiKey: 'sk-test' });
    await page.keyboard.press('Escape');
    ai.reply({ transcript: 'Remember to water the plants.' });
    await page.keyboard.press('Meta+N');
    await expect.poll(() => titleField().inputValue()).toBe('Untitled');
    await noteBody().click();
    await page.getByRole('button', { name: 'Voice note' }).click();
    const panel = page.getByRole('dialog', { name: 'Voice note' });
    await panel.getByText('Recording...').waitFor();
    await expect.poll(() => panel.locator('.voice-recorder__time').textContent(), { timeout: 5000 }).toBe('0:02');
    await shoot('voice-recording');
    await panel.getByRole('button', { name: 'Stop' }).click();
    await panel.getByRole('button', { name: 'Save & Transcribe' }).waitFor();
    await shoot('voice-stopped');
    await panel.getByRole('button', { name: 'Save & Transcribe' }).click();
    await expect.poll(() => panel.count()).toBe(0);

    await expect.poll(() => noteBody().textContent()).toContain('Remember to water the plants.');
    await expect.poll(() => titleField().inputValue()).toMatch(/^Voice Note - Recorded \d\d:\d\d \d\d\/\d\d\/\d\d$/);
    const upload = ai.requests.at(-1)!;
    expect(upload.path).toBe('/v1/audio/transcriptions');
    expect(upload.headers.authorization).toBe('Bearer sk-test');
    expect(upload.body).toMatchObject({ model: 'whisper-1', file: { fileName: 'recording.webm' } });
    const noteId = await withModule<string>('/pages/workspace/notes/noteStore.ts', '(m) => m.useNoteStore.getState().activeNoteId');
    const recordings = async () => (await vaultListing(`.scrivlo/attachments/${noteId}`)).filter((name) => name.startsWith('voice-note-'));
    await expect.poll(recordings).toEqual([expect.stringMatching(/^voice-note-\d+\.webm$/)]);
  });

  it('shows the PDF panel for a stored PDF and inserts the enhanced text', async () => {
    ai.reply({ tokens: ['# Quarterly report\n\n', 'Revenue grew **12 percent**.', '\n\n[more](javascript:alert(1))'], delayMs: 200 });
    const noteId = await withModule<string>('/pages/workspace/notes/noteStore.ts', '(m) => m.useNoteStore.getState().activeNoteId');
    const pdf = samplePdf().toString('base64');
    // The drop layer hands the PDF to the same two steps: its text is read and the file stored.
    await page.evaluate(
      `(async () => {
        const bytes = Uint8Array.from(atob(${JSON.stringify(pdf)}), (c) => c.charCodeAt(0));
        const file = new File([bytes], 'report.pdf', { type: 'application/pdf' });
        const attachments = await import('/pages/editor/attachments/index.ts');
        const pdfImport = await import('/pages/editor/attachments/pdfImportStore.ts');
        await attachments.useAttachmentStore.getState().load(${JSON.stringify(noteId)});
        const reading = pdfImport.importPdfText(file);
        await attachments.useAttachmentStore.getState().uploadFile(${JSON.stringify(noteId)}, file);
        await reading;
      })()`,
    );
    const dialog = page.getByRole('dialog', { name: /PDF Content/ });
    await dialog.getByText('Extracted 1 page from report.pdf').waitFor();
    await dialog.getByText('PDF saved').waitFor();
    expect(await dialog.locator('.pdf-enhance__text').textContent()).toContain('Quarterly report');
    await shoot('pdf-preview');

    await dialog.getByRole('button', { name: 'Enhance with AI' }).click();
    await page.getByRole('dialog', { name: /Enhancing with AI/ }).waitFor();
    await shoot('pdf-enhancing');
    const enhanced = page.getByRole('dialog', { name: /Enhanced Content/ });
    await enhanced.getByText('AI-enhanced markdown ready:').waitFor();
    await shoot('pdf-enhanced');
    const user = (ai.requests.at(-1)!.body as { messages: { role: string; content: string }[] }).messages[1].content;
    expect(user).toMatch(/^Structure the following raw text into clean, well-organized markdown\.[^\n]*\n\nQuarterly report/);

    await enhanced.getByRole('button', { name: 'Accept Enhanced' }).click();
    await expect.poll(() => enhanced.count()).toBe(0);
    await noteBody().locator('h1', { hasText: 'Quarterly report' }).waitFor();
    expect(await noteBody().locator('a[href^="javascript"]').count()).toBe(0);
    await expect.poll(saveStatus, { timeout: 10_000 }).toBe('Saved');
  });

  it('raised no page errors', () => {
    expect(pageErrors).toEqual([]);
  });
});
