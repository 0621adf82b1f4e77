// Runs the editor benchmark (TypeScript) under Node: builds the editor screen's test page for
// production, serves it on loopback and drives Debian's Chromium.
// Usage: node bench/editor-run.mjs [--keys 300] [--words 10000] [--kb 100]
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const { module } = await runnerImport(resolve('bench/editorBench.ts'), { configFile: false, logLevel: 'error' });
await module.main(process.argv.slice(2));
