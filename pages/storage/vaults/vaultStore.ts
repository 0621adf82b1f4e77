import { create } from 'zustand';
import { VAULTS_DOCUMENT, type Vault, type VaultRegistryData } from '../../state/persistedDocuments';
import { openLocalStorage } from '../../state/localStorageAccess';
import { withPersistence, type PersistEnv } from '../../state/withPersistence';
import { folderHandles, type FolderHandleStore } from './folderHandles';
import { importOlderVault } from './vaultImport';

export type { Vault } from '../../state/persistedDocuments';
export type VaultFields = Omit<Vault, 'id'>;

export interface VaultActions {
  /** Appends an entry with a new id and returns the id; the active vault stays as it is. */
  addVault: (fields: VaultFields) => string;
  /** Removes the entry (its files stay); removing the active one activates the first remaining. */
  removeVault: (id: string) => void;
  renameVault: (id: string, name: string) => void;
  /** Points a local vault at another folder (a browser vault whose folder was chosen again). */
  setVaultPath: (id: string, vaultPath: string) => void;
  /** Ignored for an id that names no entry. */
  setActiveVault: (id: string) => void;
  /** The one-time import from the older settings; the opener runs it before opening anything. */
  runImport: () => void;
}

export type VaultState = VaultRegistryData & VaultActions;

/** The active registry entry, or null. */
export function selectActiveVault(state: VaultRegistryData): Vault | null {
  return state.vaults.find((vault) => vault.id === state.activeVaultId) ?? null;
}

export interface VaultStoreEnv extends PersistEnv {
  /** Where browser vaults keep their folders; default the page's IndexedDB store. */
  folderHandles?: FolderHandleStore;
}

export function createVaultStore(env: VaultStoreEnv = {}) {
  const store = create<VaultState>()((set, get) => ({
    ...VAULTS_DOCUMENT.defaults,
    addVault: (fields) => {
      const id = crypto.randomUUID();
      set({ vaults: [...get().vaults, { ...fields, id }] });
      return id;
    },
    removeVault: (id) => {
      const { vaults, activeVaultId } = get();
      if (!vaults.some((vault) => vault.id === id)) return;
      const rest = vaults.filter((vault) => vault.id !== id);
      set({ vaults: rest, activeVaultId: activeVaultId === id ? (rest[0]?.id ?? null) : activeVaultId });
      void (env.folderHandles ?? folderHandles).delete(id);
    },
    renameVault: (id, name) => {
      set({ vaults: get().vaults.map((vault) => (vault.id === id ? { ...vault, name } : vault)) });
    },
    setVaultPath: (id, vaultPath) => {
      set({ vaults: get().vaults.map((vault) => (vault.id === id ? { ...vault, vaultPath } : vault)) });
    },
    setActiveVault: (id) => {
      if (get().vaults.some((vault) => vault.id === id)) set({ activeVaultId: id });
    },
    runImport: () => {
      let storage: Storage | null = null;
      try {
        storage = (env.storage ?? openLocalStorage)();
      } catch {
        storage = null;
      }
      const changes = importOlderVault(get(), (key) => (storage ? storage.getItem(key) : null));
      if (changes) set(changes);
    },
  }));
  return withPersistence(store, VAULTS_DOCUMENT, env);
}

/** The vault registry, persisted under "scrivlo-vaults". */
export const useVaultStore = createVaultStore();
