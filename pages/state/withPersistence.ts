import {
  parseEnvelope,
  pickFields,
  readKnownFields,
  serializeEnvelope,
  type DocumentReaders,
} from './persistedEnvelope';
import { openLocalStorage } from './localStorageAccess';
import { platformSecretBackend, secretName, type SecretBackend } from './secretBackend';
import { registerFlush } from './flushOnClose';
import { useToastStore } from './toastStore';

/** How one store is kept in local storage. */
export interface PersistedDocument<D extends object> {
  /** The local-storage key, e.g. "scrivlo-settings". */
  key: string;
  version: number;
  /** Every persisted field with its default. */
  defaults: D;
  readers: DocumentReaders<D>;
  /** Turns the state of an older (or newer) version into the current shape. */
  migrate?: (state: Record<string, unknown>, fromVersion: number) => Record<string, unknown>;
  /** Secret fields, with the name shown in error messages ("GitHub token"). */
  secrets?: { [K in keyof D]?: string };
}

/** What the persistence reaches; tests pass their own. */
export interface PersistEnv {
  storage?: () => Storage | null;
  /** null: no credential store, secrets stay in the document (the browser). */
  secrets?: SecretBackend | null;
}

export interface PersistApi {
  readonly key: string;
  readonly version: number;
  /** Whether loading from storage (and, on the desktop, from the credential store) has finished. */
  hasHydrated(): boolean;
  /** Calls `fn` when loading finishes (not when it already has); returns the unsubscribe function. */
  onFinishHydration(fn: () => void): () => void;
  /** Resolves once loading has finished. */
  whenHydrated(): Promise<void>;
  /** Resolves once every pending credential-store write has settled. */
  flush(): Promise<void>;
}

interface StoreLike<D> {
  getState(): D;
  setState(partial: Partial<D>): void;
  subscribe(listener: (state: D, prev: D) => void): () => void;
}

export const NO_MIGRATION_ERROR =
  "State loaded from storage couldn't be migrated since no migrate function was provided";

const UNSAVED = Symbol('unsaved');

function reportSecretError(action: 'save' | 'read' | 'remove', label: string, error: unknown): void {
  const where = action === 'save' ? 'in' : 'from';
  const reason = error instanceof Error && error.message ? `: ${error.message}` : '.';
  console.error(`Failed to ${action} the ${label} ${where} the credential store:`, error);
  useToastStore.getState().addToast(`Could not ${action} the ${label} ${where} the system credential store${reason}`, 'error');
}

/** Reads the stored document: the values that win over the defaults, or null to keep them. */
function loadDocument<D extends object>(
  storage: Storage | null,
  doc: PersistedDocument<D>,
): { values: Partial<D>; migrated: boolean } | null {
  if (!storage) {
    console.warn(`Local storage is unavailable; "${doc.key}" will not be saved.`);
    return null;
  }
  let text: string | null;
  try {
    text = storage.getItem(doc.key);
  } catch (error) {
    console.warn(`Failed to read "${doc.key}" from local storage:`, error);
    return null;
  }
  if (text === null) return null;
  const envelope = parseEnvelope(text);
  if (!envelope) {
    console.warn(`Ignoring unreadable stored "${doc.key}"; using defaults.`);
    return null;
  }
  if (envelope.version === doc.version) return { values: readKnownFields(doc.readers, envelope.state), migrated: false };
  if (!doc.migrate) {
    console.error(NO_MIGRATION_ERROR);
    return null;
  }
  try {
    const migrated = doc.migrate({ ...envelope.state }, envelope.version);
    return { values: readKnownFields(doc.readers, migrated ?? {}), migrated: true };
  } catch (error) {
    console.error(`Failed to migrate "${doc.key}":`, error);
    return null;
  }
}

/**
 * Keeps a store in local storage as `{state, version}`: loads it once now (migrating older
 * versions and writing them back), then writes the whole document after every change of a
 * persisted field. On the desktop the secret fields go to the credential store instead, and a
 * secret still found in the document is moved there.
 */
export function withPersistence<D extends object, S extends StoreLike<D>>(
  store: S,
  doc: PersistedDocument<D>,
  env: PersistEnv = {},
): S & { persist: PersistApi } {
  const storage = (env.storage ?? openLocalStorage)();
  const secrets = env.secrets !== undefined ? env.secrets : platformSecretBackend();
  const fields = Object.keys(doc.defaults) as (keyof D & string)[];
  const secretFields = secrets ? fields.filter((f) => doc.secrets?.[f] !== undefined) : [];
  const documentFields = fields.filter((f) => !secretFields.includes(f));
  const lastSaved = new Map<keyof D, unknown>();
  let pendingSecrets: Promise<void> = Promise.resolve();
  let hydrated = false;
  const finishListeners = new Set<() => void>();

  const writeDocument = (state: D) => {
    if (!storage) {
      console.warn(`Local storage is unavailable; the change to "${doc.key}" is not saved.`);
      return;
    }
    try {
      storage.setItem(doc.key, serializeEnvelope(pickFields(state, documentFields), doc.version));
    } catch (error) {
      console.error(`Failed to save "${doc.key}":`, error);
    }
  };

  const queueSecretWrite = (field: keyof D & string, value: unknown) => {
    lastSaved.set(field, value);
    const name = secretName(doc.key, field);
    const label = doc.secrets?.[field] ?? field;
    pendingSecrets = pendingSecrets.then(async () => {
      try {
        if (typeof value === 'string' && value !== '') await secrets!.save(name, value);
        else await secrets!.remove(name);
      } catch (error) {
        // Never fall back to the document: the value stays in memory and is tried again next change.
        if (lastSaved.get(field) === value) lastSaved.set(field, UNSAVED);
        reportSecretError(value ? 'save' : 'remove', label, error);
      }
    });
  };

  const finish = () => {
    hydrated = true;
    for (const fn of [...finishListeners]) {
      try {
        fn();
      } catch (error) {
        console.error(`Failed to handle the end of loading "${doc.key}":`, error);
      }
    }
  };

  // Load before subscribing, so that loading itself writes nothing unless a migration ran.
  const loaded = loadDocument(storage, doc);
  if (loaded) store.setState(loaded.values);
  const legacySecrets = secretFields.filter((f) => {
    const value = loaded?.values[f];
    return typeof value === 'string' && value !== '';
  });
  for (const f of secretFields) lastSaved.set(f, store.getState()[f]);
  if (loaded?.migrated) writeDocument(store.getState());

  store.subscribe((state, prev) => {
    if (!fields.some((f) => state[f] !== prev[f])) return;
    writeDocument(state);
    for (const f of secretFields) if (state[f] !== lastSaved.get(f)) queueSecretWrite(f, state[f]);
  });

  if (secretFields.length === 0) {
    finish();
  } else {
    const loadedState = store.getState();
    pendingSecrets = pendingSecrets.then(async () => {
      let moved = false;
      for (const field of secretFields) {
        const name = secretName(doc.key, field);
        const label = doc.secrets?.[field] ?? field;
        const before = loadedState[field];
        if (legacySecrets.includes(field)) {
          try {
            await secrets!.save(name, before as string);
            moved = true;
          } catch (error) {
            // Leave the old document as it is; the next change tries again without writing it in clear.
            lastSaved.set(field, UNSAVED);
            reportSecretError('save', label, error);
          }
          continue;
        }
        try {
          const value = await secrets!.read(name);
          // A value set while the read was under way is newer than the stored one.
          if (value !== null && store.getState()[field] === before) {
            lastSaved.set(field, value);
            store.setState({ [field]: value } as Partial<D>);
          }
        } catch (error) {
          reportSecretError('read', label, error);
        }
      }
      if (moved) writeDocument(store.getState());
      finish();
    });
  }

  registerFlush(() => pendingSecrets);

  const persist: PersistApi = {
    key: doc.key,
    version: doc.version,
    hasHydrated: () => hydrated,
    onFinishHydration(fn) {
      finishListeners.add(fn);
      return () => {
        finishListeners.delete(fn);
      };
    },
    whenHydrated() {
      if (hydrated) return Promise.resolve();
      return new Promise((resolve) => {
        const off = persist.onFinishHydration(() => {
          off();
          resolve();
        });
      });
    },
    flush: () => pendingSecrets,
  };
  return Object.assign(store, { persist });
}
