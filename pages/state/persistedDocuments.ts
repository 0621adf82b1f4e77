/**
 * The persisted documents of the stores that are built elsewhere: the vault registry, the AI
 * settings and the sync schedule. Each store is created with zustand and handed to
 * `withPersistence(store, <DOCUMENT>)`, which gives it the `{state, version}` envelope, loading,
 * failure rules, the finished-loading flag and (for the AI key) the credential store.
 */
import { isPlainObject, listOf, nullable, oneOf, readBoolean, readPositiveNumber, readString, shape } from './fieldReaders';
import type { PersistedDocument } from './withPersistence';

export interface Vault {
  id: string;
  name: string;
  storageType: 'filesystem' | 'github';
  vaultPath?: string;
  githubRepo?: { owner: string; name: string };
  /** "main" when absent. */
  githubBranch?: string;
}

export interface VaultRegistryData {
  vaults: Vault[];
  activeVaultId: string | null;
  /** Whether the one-time import from the older settings has run. */
  _migrated: boolean;
}

export const VAULTS_DOCUMENT: PersistedDocument<VaultRegistryData> = {
  key: 'scrivlo-vaults',
  version: 0,
  defaults: { vaults: [], activeVaultId: null, _migrated: false },
  readers: {
    vaults: listOf(
      shape<Vault>(
        {
          id: readString,
          name: readString,
          storageType: oneOf('filesystem', 'github'),
          vaultPath: readString,
          githubRepo: shape({ owner: readString, name: readString }),
          githubBranch: readString,
        },
        ['vaultPath', 'githubRepo', 'githubBranch'],
      ),
    ),
    activeVaultId: nullable(readString),
    _migrated: readBoolean,
  },
};

/** Persisted AI settings; meanings of the values are the AI provider layer's. */
export interface AIPersistedData {
  provider: string | null;
  /** A secret: on the desktop it lives in the credential store. */
  apiKey: string | null;
  model: string | null;
  spellingVariant: string | null;
  defaultTone: string | null;
  customInstructions: string | null;
  /** Provider id to the address its requests go to, when not the public default. */
  baseUrls: Record<string, string>;
}

const readStringRecord = (v: unknown): Record<string, string> | undefined =>
  isPlainObject(v) ? Object.fromEntries(Object.entries(v).filter((e): e is [string, string] => typeof e[1] === 'string')) : undefined;

export const AI_DOCUMENT: PersistedDocument<AIPersistedData> = {
  key: 'scrivlo-ai',
  version: 0,
  defaults: {
    provider: null,
    apiKey: null,
    model: null,
    spellingVariant: null,
    defaultTone: null,
    customInstructions: null,
    baseUrls: {},
  },
  readers: {
    provider: nullable(readString),
    apiKey: nullable(readString),
    model: nullable(readString),
    spellingVariant: nullable(readString),
    defaultTone: nullable(readString),
    customInstructions: nullable(readString),
    baseUrls: readStringRecord,
  },
  secrets: { apiKey: 'AI provider key' },
};

export interface SyncPersistedData {
  autoSyncEnabled: boolean;
  autoCommitIntervalMs: number;
  autoPullIntervalMs: number;
}

export const SYNC_DOCUMENT: PersistedDocument<SyncPersistedData> = {
  key: 'scrivlo-sync',
  version: 0,
  defaults: { autoSyncEnabled: true, autoCommitIntervalMs: 300_000, autoPullIntervalMs: 600_000 },
  readers: {
    autoSyncEnabled: readBoolean,
    autoCommitIntervalMs: readPositiveNumber,
    autoPullIntervalMs: readPositiveNumber,
  },
};
