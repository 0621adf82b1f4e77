#!/usr/bin/env node
// Runs the desktop window tests, or the test files given (inside scripts/desktop-session.sh). A test file whose app
// process ended under it runs once more: such a loss has no message of its own beyond what the
// app printed, which stays above in the log, and the failure and the second run are reported
// at the end. Any other failure fails the suite at once, and so does a second loss.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join, relative } from 'node:path';

const root = join(import.meta.dirname, '..', '..');
const report = join(root, 'test-artifacts', 'desktop', 'results.json');
const APP_ENDED = /invalid session id/;

function run(files) {
  rmSync(report, { force: true });
  mkdirSync(join(report, '..'), { recursive: true });
  const result = spawnSync(
    process.execPath,
    [
      join(root, 'node_modules', 'vitest', 'vitest.mjs'),
      'run',
      '--project',
      'browser',
      '--reporter=default',
      '--reporter=json',
      `--outputFile.json=${report}`,
      ...files,
    ],
    { cwd: root, stdio: 'inherit' },
  );
  let results;
  try {
    results = JSON.parse(readFileSync(report, 'utf8'));
  } catch {
    results = { testResults: [] };
  }
  return { status: result.status ?? 1, results };
}

/** Failed files, each with whether every failure in it follows the loss of its app. */
function failures(results) {
  return results.testResults
    .filter((file) => file.status === 'failed')
    .map((file) => {
      const messages = [file.message ?? '', ...file.assertionResults.flatMap((test) => test.failureMessages ?? [])].filter(Boolean);
      return { file: relative(root, file.name), appEnded: messages.some((message) => APP_ENDED.test(message)) };
    });
}

const args = process.argv.slice(2);
const first = run(args.length > 0 ? args : ['tests/desktop']);
if (first.status === 0) process.exit(0);

const failed = failures(first.results);
const lost = failed.filter((entry) => entry.appEnded).map((entry) => entry.file);
const other = failed.filter((entry) => !entry.appEnded).map((entry) => entry.file);
if (failed.length === 0 || other.length > 0) process.exit(first.status || 1);

console.log(`\nThe app ended under ${lost.join(', ')} (see "[the app ... has ended]" and any "scrivlo:" line above); running once more.`);
const second = run(lost);
console.log(
  second.status === 0
    ? `Desktop window tests: passed on the second run of ${lost.join(', ')}, after the app ended under the first.`
    : `Desktop window tests: ${lost.join(', ')} failed again on the second run.`,
);
process.exit(second.status);
