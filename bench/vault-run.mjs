// Runs the vault storage benchmark (TypeScript) under Node.
// Usage: node --expose-gc bench/vault-run.mjs [--notes 10000] [--only node|browser] [--dir <folder>] [--vault <folder>]
// The Node part needs a window for the desktop bridge stand-in and an IndexedDB (fake-indexeddb,
// in memory) for the search cache; the browser part drives real Chromium.
import 'fake-indexeddb/auto';
import { resolve } from 'node:path';
import { JSDOM } from 'jsdom';
import { runnerImport } from 'vite';

const { window } = new JSDOM('<!doctype html><html><body></body></html>');
for (const name of ['window', 'document', 'DOMParser', 'Node', 'Element', 'HTMLElement', 'DocumentFragment']) {
  globalThis[name] = name === 'window' ? window : window[name];
}
const { module } = await runnerImport(resolve('bench/vaultBench.ts'), { configFile: false, logLevel: 'error' });
await module.main(process.argv.slice(2));
