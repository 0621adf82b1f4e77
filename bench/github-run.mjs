// Runs the GitHub vault opening benchmark (1,000 notes, 50 ms per answer) in Chromium.
// Usage: npx vite build && node bench/github-run.mjs [--notes 1000] [--latency 50] [--runs 2] [--http1] [--dist DIR] [--profile]
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const { module } = await runnerImport(resolve('bench/githubBench.ts'), { configFile: false, logLevel: 'error' });
await module.main(process.argv.slice(2));
