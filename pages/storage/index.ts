// The storage layer: the open vault's provider and its entry points, the search cache, and the
// note file format.
export * from './format';
export {
  getActiveCache,
  getFileSystemProvider,
  getGitHubAdapter,
  getStorageProvider,
  initializeStorage,
  isStorageInitialized,
  openVault,
  resetStorage,
  VaultNotConfiguredError,
  type OpenVaultOptions,
} from './activeStorage';
export {
  FileSystemProvider,
  type CreateNoteFields,
  type ExternalChange,
  type ExternalChangeListener,
  type FileSystemProviderOptions,
  type IndexProgress,
  type NotePatch,
  type NoteSnippet,
  type OpenOptions,
  type ProgressListener,
} from './fileSystemProvider';
export type { FolderMetaChanges } from './folderSettings';
export { CacheProvider, type CacheEntry, type SearchResult } from './cacheProvider';
export { countLegacyNotes, deleteLegacyDatabase } from './legacyDatabase';
