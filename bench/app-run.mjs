// Runs the whole-app benchmark (a 10,000-note vault opened in the served app) in Chromium.
// Usage: npx vite build && ninja -C build/host && node bench/app-run.mjs [--notes 10000] [--runs 3]
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const { module } = await runnerImport(resolve('bench/appBench.ts'), { configFile: false, logLevel: 'error' });
await module.main(process.argv.slice(2));
