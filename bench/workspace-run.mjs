// Runs the sidebar, note list and search benchmark in Chromium.
// Usage: node bench/workspace-run.mjs [--notes 10000] [--runs 5]
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const { module } = await runnerImport(resolve('bench/workspaceBench.ts'), { configFile: false, logLevel: 'error' });
await module.main(process.argv.slice(2));
