// The JSON files under .scrivlo: defaults, strict and lenient reading, records.
import { describe, expect, it } from 'vitest';
import {
  applyFolderMetaChange,
  createVaultConfig,
  folderRecord,
  formatAttachmentMeta,
  formatJsonFile,
  parseAttachmentMeta,
  parseFolderMeta,
  parseFolderSummaries,
  parseTrashMeta,
  parseVaultConfig,
  trashItemRecord,
} from './vaultFiles';

describe('vault.json', () => {
  it('is created with the defaults, two-space JSON without a final line break', () => {
    const text = formatJsonFile(createVaultConfig('2025-01-10T12:00:00.000Z'));
    expect(text).toBe(
      '{\n  "version": 1,\n  "name": "My Notes",\n  "createdAt": "2025-01-10T12:00:00.000Z",\n' +
        '  "settings": {\n    "trashRetentionDays": 30,\n    "ignorePatterns": [\n      "node_modules",\n' +
        '      ".git",\n      ".DS_Store"\n    ]\n  }\n}',
    );
    expect(parseVaultConfig(text)).toEqual(createVaultConfig('2025-01-10T12:00:00.000Z'));
  });

  it('keeps unknown fields and fills missing ones', () => {
    const config = parseVaultConfig('{"name":"Work","future":{"x":1},"settings":{"lockPinHash":"sha256:ab","theme":"dark"}}');
    expect(config).toEqual({
      version: 1, name: 'Work', createdAt: '', future: { x: 1 },
      settings: { lockPinHash: 'sha256:ab', theme: 'dark', trashRetentionDays: 30, ignorePatterns: ['node_modules', '.git', '.DS_Store'] },
    });
    expect(parseVaultConfig('{"settings":{"ignorePatterns":[]}}').settings.ignorePatterns).toEqual([]);
  });

  it.each([
    ['broken JSON', '{"version": 1', /JSON/],
    ['an array', '[]', /vault.json is not a JSON object/],
    ['null', 'null', /vault.json is not a JSON object/],
  ])('refuses %s', (_name, text, message) => {
    expect(() => parseVaultConfig(text)).toThrow(message);
  });
});

describe('folder-meta.json', () => {
  it('reads entries, normalising odd values and keeping unknown fields', () => {
    const meta = parseFolderMeta(
      '{"folders":{"Work":{"color":"blue","icon":"💼","sortOrder":2,"locked":true},"Odd":{"color":"pink","sortOrder":"3","extra":1}}}',
    );
    expect(meta.folders).toEqual({
      Work: { color: 'blue', icon: '💼', sortOrder: 2, locked: true },
      Odd: { color: null, icon: null, sortOrder: 0, extra: 1 },
    });
  });

  it('refuses a broken file and reads a file without folders as empty', () => {
    expect(() => parseFolderMeta('{"folders": ')).toThrow();
    expect(parseFolderMeta('{}')).toEqual({ folders: {} });
  });

  it('applies a change to the stored entry or to the defaults', () => {
    expect(applyFolderMetaChange(undefined, { color: 'red' })).toEqual({ color: 'red', icon: null, sortOrder: 0 });
    expect(applyFolderMetaChange({ color: 'red', icon: 'x', sortOrder: 1 }, { locked: true, icon: null })).toEqual({
      color: 'red', icon: null, sortOrder: 1, locked: true,
    });
  });

  it('builds Folder records', () => {
    expect(folderRecord('a/b', { color: 'teal', icon: '📁', sortOrder: 4, locked: true })).toEqual({
      path: 'a/b', name: 'b', parentPath: 'a', sortOrder: 4, color: 'teal', icon: '📁', isLocked: true,
    });
    expect(folderRecord('top')).toEqual({
      path: 'top', name: 'top', parentPath: null, sortOrder: 0, color: null, icon: null, isLocked: false,
    });
  });
});

describe('advisory files read as empty when broken', () => {
  it.each([
    ['missing', null],
    ['empty', ''],
    ['broken', '{"a": '],
    ['an array', '[1]'],
  ])('%s', (_name, text) => {
    expect(parseFolderSummaries(text)).toEqual({ summaries: {} });
    expect(parseTrashMeta(text)).toEqual({});
    expect(parseAttachmentMeta(text)).toEqual({});
  });

  it('reads well-formed entries and drops malformed ones', () => {
    expect(parseTrashMeta('{"a.md":{"originalPath":"x/a.md","deletedAt":"t"},"b.md":5,"c.md":{"originalPath":"c.md"}}')).toEqual({
      'a.md': { originalPath: 'x/a.md', deletedAt: 't' },
      'c.md': { originalPath: 'c.md', deletedAt: '' },
    });
    expect(
      parseFolderSummaries('{"summaries":{"Work":{"summary":"S","generatedAt":"g","noteSnapshots":{"n1":"u1","n2":3}},"Bad":{}}}'),
    ).toEqual({ summaries: { Work: { summary: 'S', generatedAt: 'g', noteSnapshots: { n1: 'u1' } } } });
    expect(parseAttachmentMeta('{"a.webm":"audio/webm","b":1}')).toEqual({ 'a.webm': 'audio/webm' });
  });

  it('keeps a __proto__ entry as plain data', () => {
    const meta = parseAttachmentMeta('{"__proto__":"x/y"}');
    expect(Object.getPrototypeOf(meta)).toBe(Object.prototype);
    expect(Object.keys(meta)).toEqual(['__proto__']);
  });
});

describe('records', () => {
  it('builds trash items with and without a record', () => {
    expect(trashItemRecord('a.md', { originalPath: 'x/a.md', deletedAt: 't' })).toEqual({
      id: 'a.md', filename: 'a.md', originalPath: 'x/a.md', deletedAt: 't', source: 'filesystem',
    });
    expect(trashItemRecord('b.md')).toMatchObject({ originalPath: 'b.md', deletedAt: '' });
  });

  it('writes attachment type records compact', () => {
    expect(formatAttachmentMeta({ 'a.webm': 'audio/webm' })).toBe('{"a.webm":"audio/webm"}');
  });
});
