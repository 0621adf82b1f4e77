import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, expect, it, vi } from 'vitest';
import { CrossedEditGuard } from '../../editor/screen/crossedEdits';
import { writeConflictCopy } from '../../storage/conflictCopy';
import { createSyncStore } from './syncStore';
import { gitFixture, read, testSyncEnvironment, type GitFixture } from './testing/gitFixture';

// Each case runs real git several times; slow on a busy machine.
vi.setConfig({ testTimeout: 60_000 });

let fixture: GitFixture;
afterEach(() => fixture?.cleanup());

const note = (body: string) => `---\nid: n1\n---\n# Plan\n\n${body}\n`;

it('keeps both versions when the open note was being edited while a pull rewrote it', async () => {
  fixture = gitFixture({ 'Plan.md': note('first') });
  const vault = fixture.vault;
  const guard = new CrossedEditGuard(
    {
      filePath: () => 'Plan.md',
      readText: async () => readFileSync(join(vault, 'Plan.md'), 'utf8'),
      writeCopy: (path, text) =>
        writeConflictCopy({ vaultPath: vault, fs: { exists: async (p) => existsSync(p), writeFile: async (p, t) => writeFileSync(p, t) } }, path, text),
    },
    () => undefined,
  );
  await guard.remember('n1');

  // The user types; meanwhile the other device's change arrives by a pull.
  fixture.pushFromOther({ 'Plan.md': note('from the other device') });
  const store = createSyncStore(testSyncEnvironment());
  expect(await store.getState().pullOnly(vault)).toBe('done');
  expect(read(vault, 'Plan.md')).toBe(note('from the other device'));

  // The editor's pending save now lands.
  await guard.save('n1', async () => writeFileSync(join(vault, 'Plan.md'), note('typed here')));
  expect(read(vault, 'Plan.md')).toBe(note('typed here'));
  const copies = readdirSync(vault).filter((name) => name.includes('(conflict'));
  expect(copies).toHaveLength(1);
  expect(read(vault, copies[0])).toContain('from the other device');
});
