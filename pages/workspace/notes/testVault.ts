// Test helper: makes an in-memory vault the page's open vault, with empty note and folder stores.
import { MemoryFsAdapter } from '../../../tests/support/memoryFsAdapter';
import { openVault, resetStorage } from '../../storage/activeStorage';
import type { FileSystemProvider } from '../../storage/fileSystemProvider';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { useNoteStore } from './noteStore';

export const TEST_ROOT = '/vault';

export interface TestVault {
  fs: MemoryFsAdapter;
  provider: FileSystemProvider;
  /** Vault-relative paths of every note file. */
  noteFiles(): string[];
  read(path: string): Promise<string>;
}

/** A note file as the program writes it, with a fixed id and dates. */
export function noteText(id: string, body: string, { modified = '2025-01-10T12:00:00.000Z', extra = '' } = {}): string {
  return `---\nid: ${id}\n${extra}created: '2025-01-01T12:00:00.000Z'\nmodified: '${modified}'\n---\n${body}`;
}

/** Seeds `files` (vault-relative) and folders, opens the vault and loads both lists. */
export async function openTestVault(files: Record<string, string> = {}, folders: string[] = []): Promise<TestVault> {
  resetStorage();
  useNoteStore.getState().reset();
  useWorkspaceStore.setState({ folders: [], isLoading: false });
  const fs = new MemoryFsAdapter();
  fs.seedFolder(TEST_ROOT);
  for (const folder of folders) fs.seedFolder(`${TEST_ROOT}/${folder}`);
  fs.seed(Object.fromEntries(Object.entries(files).map(([path, text]) => [`${TEST_ROOT}/${path}`, text])));
  const provider = await openVault(fs, TEST_ROOT);
  await Promise.all([useNoteStore.getState().loadNotes(), useWorkspaceStore.getState().loadFolders()]);
  return {
    fs,
    provider,
    noteFiles: () =>
      fs
        .files(TEST_ROOT)
        .map((path) => path.slice(TEST_ROOT.length + 1))
        .filter((path) => !path.startsWith('.scrivlo/')),
    read: (path) => fs.readFile(`${TEST_ROOT}/${path}`),
  };
}

/** Closes the vault and empties the stores. */
export function closeTestVault(): void {
  resetStorage();
  useNoteStore.getState().reset();
  useWorkspaceStore.setState({ folders: [], isLoading: false });
}
