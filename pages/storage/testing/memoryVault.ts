// Opens a provider over an in-memory vault at "/vault", for the provider's tests.
import { MemoryFsAdapter, type MemoryFsOptions } from '../../../tests/support/memoryFsAdapter';
import { CacheProvider } from '../cacheProvider';
import { FileSystemProvider, type FileSystemProviderOptions } from '../fileSystemProvider';

export const ROOT = '/vault';

export interface MemoryVaultOptions extends MemoryFsOptions {
  /** Give the provider a search cache (fake IndexedDB). Default false. */
  cache?: boolean;
  provider?: FileSystemProviderOptions;
}

export interface MemoryVault {
  fs: MemoryFsAdapter;
  provider: FileSystemProvider;
  cache: CacheProvider | null;
  /** Text of a vault-relative file. */
  read(path: string): Promise<string>;
  /** Vault-relative paths of every file outside `.scrivlo`. */
  noteFiles(): string[];
}

/** Seeds `files` (vault-relative) and opens the vault. */
export async function openMemoryVault(files: Record<string, string | Uint8Array> = {}, options: MemoryVaultOptions = {}): Promise<MemoryVault> {
  const fs = new MemoryFsAdapter(options);
  fs.seedFolder(ROOT);
  fs.seed(Object.fromEntries(Object.entries(files).map(([path, content]) => [`${ROOT}/${path}`, content])));
  const cache = options.cache ? new CacheProvider() : null;
  const provider = new FileSystemProvider(fs, cache, options.provider);
  await provider.initialize(ROOT);
  return {
    fs,
    provider,
    cache,
    read: (path) => fs.readFile(`${ROOT}/${path}`),
    noteFiles: () =>
      fs
        .files(ROOT)
        .map((path) => path.slice(ROOT.length + 1))
        .filter((path) => !path.startsWith('.scrivlo/')),
  };
}

/** A note file as the program writes it. */
export function noteFile(id: string, body: string, extra = ''): string {
  return `---\nid: ${id}\n${extra}created: '2025-01-10T12:00:00.000Z'\nmodified: '2025-01-10T12:00:00.000Z'\n---\n${body}`;
}
