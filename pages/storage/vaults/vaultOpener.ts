// Opens the active vault whenever the choice changes, and tells the screen what to show. A newer
// choice cancels a pending opening: its result, success or failure, is then ignored.
import type { Vault } from '../../state/persistedDocuments';
import type { IndexProgress } from '../fileSystemProvider';

export const GITHUB_NOT_CONFIGURED = 'GitHub token or repository not configured';
export const VAULT_PATH_NOT_CONFIGURED = 'Vault path not configured';
export const OPEN_FAILED_FALLBACK = 'Failed to initialize vault';

/** Asks the browser, from a click, for read-write access to a kept folder; true when granted. */
export interface FolderPermission {
  folderName: string;
  request(): Promise<boolean>;
}

/** The browser can no longer reach the vault's folder: the user has to choose it again. */
export class FolderAccessError extends Error {
  constructor(
    readonly vaultPath: string,
    message = `Scrivlo no longer has access to the folder "${vaultPath}". Choose it again to continue.`,
    /** Set when one click of the user's would give the kept folder back. */
    readonly permission: FolderPermission | null = null,
  ) {
    super(message);
    this.name = 'FolderAccessError';
  }
}

export interface OpenerDeps {
  initializeStorage(vaultPath: string, onProgress: (progress: IndexProgress) => void, vault: Vault): Promise<unknown>;
  initializeGitHubStorage(token: string, owner: string, repo: string, branch: string, onProgress: (progress: IndexProgress) => void): Promise<unknown>;
  /** Closes the open vault; a GitHub vault commits its pending writes first. */
  resetStorage(): void | Promise<void>;
  isStorageInitialized(): boolean;
  /** Empties the note list, the open notes and the folder list. */
  clearLists(): void;
  /** Loads the note list and the folder list of the open vault. */
  loadLists(): Promise<void>;
  /** Runs once the vault is open, before its lists load (edits parked at the last close). */
  afterOpen?(vault: Vault): Promise<void>;
}

export interface OpenerState {
  isLoading: boolean;
  /** A vault is open and its main screen can be shown. */
  isReady: boolean;
  error: string | null;
  /** The failure is lost folder access, which choosing the folder again repairs. */
  needsFolderAccess: boolean;
  /** The browser only waits for the user's word to give the kept folder back. */
  folderPermission: FolderPermission | null;
  /** Kind of the vault being opened, open or failed; null before the first request. */
  storageType: Vault['storageType'] | null;
  /** Note files read so far while opening. */
  progress: IndexProgress | null;
}

const INITIAL: OpenerState = { isLoading: false, isReady: false, error: null, needsFolderAccess: false, folderPermission: null, storageType: null, progress: null };

function messageOf(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return OPEN_FAILED_FALLBACK;
}

export class VaultOpener {
  private state: OpenerState = INITIAL;
  private readonly listeners = new Set<() => void>();
  /** Bumped by every opening and by `cancel`; an opening whose number is no longer current is cancelled. */
  private generation = 0;
  private openedVaultId: string | null = null;
  private last: { vault: Vault; token: string | null } | null = null;

  constructor(private readonly deps: OpenerDeps) {}

  getState = (): OpenerState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Opens `vault` unless it is the vault this opener already has open. */
  request(vault: Vault | null, token: string | null): void {
    if (!vault) {
      this.last = null;
      this.generation += 1;
      if (this.state.isLoading) this.set({ isLoading: false, progress: null });
      return;
    }
    this.last = { vault, token };
    if (this.openedVaultId === vault.id && this.deps.isStorageInitialized()) {
      // Renaming the entry or a new token must not re-open the vault that is open; it only
      // cancels an opening of another vault still under way.
      this.generation += 1;
      this.set({ isReady: true, isLoading: false, error: null, needsFolderAccess: false, folderPermission: null, progress: null, storageType: vault.storageType });
      return;
    }
    void this.open(vault, token);
  }

  /** Opens the last requested vault again, even when it is open. */
  retry(): void {
    if (!this.last) return;
    this.openedVaultId = null;
    void this.open(this.last.vault, this.last.token);
  }

  /** The page is left: a pending opening is ignored from now on. */
  cancel(): void {
    this.generation += 1;
  }

  private async open(vault: Vault, token: string | null): Promise<void> {
    const mine = ++this.generation;
    const current = () => mine === this.generation;
    this.openedVaultId = null;
    this.set({ isLoading: true, error: null, needsFolderAccess: false, folderPermission: null, isReady: false, progress: null, storageType: vault.storageType });
    // A GitHub vault commits its pending writes before it closes: wait for that.
    const reset = this.deps.resetStorage();
    this.deps.clearLists();
    if (reset) {
      await reset;
      if (!current()) return;
    }
    const onProgress = (progress: IndexProgress) => {
      if (current()) this.set({ progress });
    };
    try {
      if (vault.storageType === 'github') {
        if (!token || !vault.githubRepo) throw new Error(GITHUB_NOT_CONFIGURED);
        const { owner, name } = vault.githubRepo;
        await this.deps.initializeGitHubStorage(token, owner, name, vault.githubBranch || 'main', onProgress);
      } else {
        if (!vault.vaultPath) throw new Error(VAULT_PATH_NOT_CONFIGURED);
        await this.deps.initializeStorage(vault.vaultPath, onProgress, vault);
      }
    } catch (error) {
      if (!current()) return;
      const access = error instanceof FolderAccessError ? error : null;
      this.set({ isLoading: false, error: messageOf(error), needsFolderAccess: access !== null, folderPermission: access?.permission ?? null, progress: null });
      return;
    }
    if (!current()) return;
    try {
      await this.deps.afterOpen?.(vault);
    } catch (error) {
      console.error('Failed to finish opening the vault:', error);
    }
    if (!current()) return;
    this.openedVaultId = vault.id;
    this.set({ isReady: true, isLoading: false, progress: null });
    try {
      await this.deps.loadLists();
    } catch (error) {
      if (current()) console.error('Failed to load the notes of the vault:', error);
    }
  }

  private set(changes: Partial<OpenerState>): void {
    this.state = { ...this.state, ...changes };
    for (const listener of [...this.listeners]) listener();
  }
}
