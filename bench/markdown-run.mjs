// Runs a TypeScript bench/check script of the Markdown converters under Node with a jsdom window
// (the HTML-to-Markdown side needs a DOM). Usage: node bench/markdown-run.mjs bench/<script>.ts [args]
import { resolve } from 'node:path';
import { JSDOM } from 'jsdom';
import { runnerImport } from 'vite';

const [entry, ...args] = process.argv.slice(2);
if (!entry) {
  console.error('Usage: node bench/markdown-run.mjs <script.ts> [args]');
  process.exit(2);
}
const { window } = new JSDOM('<!doctype html><html><body></body></html>');
for (const name of ['window', 'document', 'DOMParser', 'Node', 'Element', 'HTMLElement', 'DocumentFragment']) {
  globalThis[name] = name === 'window' ? window : window[name];
}
const { module } = await runnerImport(resolve(entry), { configFile: false, logLevel: 'error' });
await module.main(args);
