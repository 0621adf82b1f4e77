import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { create } from 'zustand';
import { createGitHubStore } from './githubStore';
import { AI_DOCUMENT } from './persistedDocuments';
import { withPersistence, type PersistApi, type PersistEnv } from './withPersistence';
import { useToastStore } from './toastStore';
import { memoryStorage, storedDocument, type RecordingStorage } from './testSupport';

// A fake of the host's credential store, reached through the real bridge module names.
const credentials = vi.hoisted(() => ({
  desktop: true,
  items: new Map<string, string>(),
  failing: false,
}));
vi.mock('../bridge/platform', () => ({ isDesktop: () => credentials.desktop }));
vi.mock('../bridge/credentials', () => {
  const check = async () => {
    if (credentials.failing) throw new Error('The keyring is locked');
  };
  return {
    saveSecret: vi.fn(async (name: string, value: string) => {
      await check();
      credentials.items.set(name, value);
    }),
    readSecret: vi.fn(async (name: string) => {
      await check();
      return credentials.items.get(name) ?? null;
    }),
    deleteSecret: vi.fn(async (name: string) => {
      await check();
      credentials.items.delete(name);
    }),
  };
});

function createAIStore(env: PersistEnv) {
  return withPersistence(create(() => ({ ...AI_DOCUMENT.defaults })), AI_DOCUMENT, env);
}

interface SecretStore {
  getState(): object;
  setState(partial: Record<string, unknown>): void;
  persist: PersistApi;
}

const SECRET_STORES: { key: string; field: string; create: (env: PersistEnv) => SecretStore }[] = [
  { key: 'scrivlo-github', field: 'token', create: createGitHubStore },
  { key: 'scrivlo-ai', field: 'apiKey', create: createAIStore },
];

function everyWrite(storage: RecordingStorage): string {
  return storage.writes.map((w) => w.value).join('\n');
}

beforeEach(() => {
  credentials.desktop = true;
  credentials.items.clear();
  credentials.failing = false;
  useToastStore.setState({ toasts: [] });
});
afterEach(() => vi.restoreAllMocks());

describe.each(SECRET_STORES)('secret $key.$field', ({ key, field, create: createStore }) => {
  const name = `${key}.${field}`;

  it('goes to the credential store on the desktop and never into the document', async () => {
    const storage = memoryStorage();
    const store = createStore({ storage: () => storage });
    await store.persist.whenHydrated();
    store.setState({ [field]: 'secret-1' });
    await store.persist.flush();
    expect(credentials.items.get(name)).toBe('secret-1');
    expect(storedDocument(storage, key)!.state).not.toHaveProperty(field);
    expect(everyWrite(storage)).not.toContain('secret-1');

    // After a restart the value comes back from the credential store.
    const again = createStore({ storage: () => storage });
    expect(again.persist.hasHydrated()).toBe(false);
    await again.persist.whenHydrated();
    expect(again.getState()[field as never]).toBe('secret-1');
  });

  it('moves a value found in an older document into the credential store', async () => {
    const storage = memoryStorage({ [key]: JSON.stringify({ state: { [field]: 'old-secret' }, version: 0 }) });
    const store = createStore({ storage: () => storage });
    await store.persist.whenHydrated();
    expect(store.getState()[field as never]).toBe('old-secret');
    expect(credentials.items.get(name)).toBe('old-secret');
    expect(storedDocument(storage, key)!.state).not.toHaveProperty(field);
  });

  it('stays in the document in a browser', async () => {
    credentials.desktop = false;
    const storage = memoryStorage();
    const store = createStore({ storage: () => storage });
    expect(store.persist.hasHydrated()).toBe(true);
    store.setState({ [field]: 'browser-secret' });
    await store.persist.flush();
    expect(storedDocument(storage, key)!.state[field]).toBe('browser-secret');
    expect(credentials.items.size).toBe(0);
  });

  it('reports a keyring failure and never falls back to the document', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    credentials.failing = true;
    const storage = memoryStorage({ [key]: JSON.stringify({ state: { [field]: 'old-secret' }, version: 0 }) });
    const store = createStore({ storage: () => storage });
    await store.persist.whenHydrated();
    // The failed move leaves the old document untouched rather than rewriting it.
    expect(storage.writes).toHaveLength(0);

    store.setState({ [field]: 'new-secret' });
    await store.persist.flush();
    expect(everyWrite(storage)).not.toContain('secret');
    expect(console.error).toHaveBeenCalled();
    const messages = useToastStore.getState().toasts;
    expect(messages.every((t) => t.type === 'error')).toBe(true);
    expect(messages.at(-1)!.message).toMatch(/^Could not save the .+ in the system credential store: The keyring is locked$/);

    // Once the keyring works again, the next change saves the value.
    credentials.failing = false;
    store.setState({ [field]: 'newer-secret' });
    await store.persist.flush();
    expect(credentials.items.get(name)).toBe('newer-secret');
  });
});

describe('GitHub account on the desktop', () => {
  it('removes the token from the credential store on clearAuth', async () => {
    credentials.items.set('scrivlo-github.token', 'ghp_x');
    const storage = memoryStorage();
    const store = createGitHubStore({ storage: () => storage });
    await store.persist.whenHydrated();
    store.getState().setUser('me', 'https://avatars/me');
    store.getState().clearAuth();
    await store.persist.flush();
    expect(credentials.items.has('scrivlo-github.token')).toBe(false);
    expect(store.getState()).toMatchObject({ token: null, username: null, selectedBranch: 'main' });
  });

  it('keeps a token set while loading over the one the credential store still held', async () => {
    credentials.items.set('scrivlo-github.token', 'stale');
    const store = createGitHubStore({ storage: () => memoryStorage() });
    store.getState().setToken('fresh');
    await store.persist.whenHydrated();
    await store.persist.flush();
    expect(store.getState().token).toBe('fresh');
    expect(credentials.items.get('scrivlo-github.token')).toBe('fresh');
  });
});
