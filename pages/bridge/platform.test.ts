import { afterEach, describe, expect, it, vi } from 'vitest';
import { installNodeHost, uninstallNodeHost } from '../../tests/support/nodeHost';
import { BrowserFsAdapter } from './browserFsAdapter';
import { CREDENTIALS_DESKTOP_ONLY_MESSAGE, deleteSecret, readSecret, saveSecret } from './credentials';
import { DesktopFsAdapter } from './desktopFsAdapter';
import { onHostEvent } from './hostEvents';
import { hostInvoke, NO_HOST_MESSAGE } from './hostInvoke';
import { getApiBaseUrl, isDesktop } from './platform';
import { getPlatformFsAdapter, isFolderPickerAvailable } from './platformFs';
import { installFakeBridge, removeBridge } from './testing/fakeBridge';

afterEach(() => {
  uninstallNodeHost();
  removeBridge();
  vi.unstubAllGlobals();
});

describe('in a browser', () => {
  it('is not the desktop and calls the web service on its own origin', () => {
    expect(isDesktop()).toBe(false);
    expect(getApiBaseUrl()).toBe('');
    expect(`${getApiBaseUrl()}/api/auth/github`).toBe('/api/auth/github');
  });

  it('is not fooled by an element named like the bridge (DOM clobbering)', () => {
    // Browsers show named elements as properties behind the window; jsdom does not, so the
    // named property is made here the way browsers make it.
    const behindWindow = Object.getPrototypeOf(window) as object;
    document.body.innerHTML = '<img id="__scrivloHost">';
    Object.defineProperty(behindWindow, '__scrivloHost', { configurable: true, get: () => document.getElementById('__scrivloHost') });
    try {
      expect((window as unknown as Record<string, unknown>).__scrivloHost).toBeTruthy();
      expect(isDesktop()).toBe(false);
      expect(getApiBaseUrl()).toBe('');
    } finally {
      delete (behindWindow as Record<string, unknown>).__scrivloHost;
      document.body.innerHTML = '';
    }
  });

  it('gives one browser adapter for every call', () => {
    const adapter = getPlatformFsAdapter();
    expect(adapter).toBeInstanceOf(BrowserFsAdapter);
    expect(getPlatformFsAdapter()).toBe(adapter);
  });

  it('offers a folder picker only with the directory picker API', () => {
    expect(isFolderPickerAvailable()).toBe(false);
    vi.stubGlobal('showDirectoryPicker', async () => null);
    expect(isFolderPickerAvailable()).toBe(true);
  });

  it('refuses host calls and credentials with clear messages, and ignores host events', async () => {
    await expect(hostInvoke('fs.exists', { path: '/x' })).rejects.toThrow(NO_HOST_MESSAGE);
    await expect(saveSecret('github-token', 't')).rejects.toThrow(CREDENTIALS_DESKTOP_ONLY_MESSAGE);
    await expect(readSecret('github-token')).rejects.toThrow(CREDENTIALS_DESKTOP_ONLY_MESSAGE);
    const unsubscribe = onHostEvent('open-file', () => undefined);
    expect(() => unsubscribe()).not.toThrow();
  });
});

describe('on the desktop', () => {
  it('is the desktop and calls the hosted web service without a doubled slash', () => {
    installNodeHost();
    vi.stubGlobal('__SCRIVLO_DESKTOP_API_BASE__', 'https://scrivlo.example/');
    expect(isDesktop()).toBe(true);
    expect(getApiBaseUrl()).toBe('https://scrivlo.example');
    expect(getPlatformFsAdapter()).toBeInstanceOf(DesktopFsAdapter);
    expect(isFolderPickerAvailable()).toBe(true);
  });

  it('keeps, reads and deletes secrets in the credential store', async () => {
    const host = installNodeHost();
    expect(await readSecret('ai-key')).toBeNull();
    await saveSecret('ai-key', 'sk-123');
    expect(await readSecret('ai-key')).toBe('sk-123');
    expect(host.secrets.get('ai-key')).toBe('sk-123');
    await deleteSecret('ai-key');
    expect(await readSecret('ai-key')).toBeNull();
  });

  it.each([
    ['an Error', new Error('Permission denied: fs.stat'), 'Permission denied: fs.stat'],
    ['an error record', { code: 'EACCES', message: 'Access denied' }, 'Access denied'],
    ['a text', 'Keyring is locked', 'Keyring is locked'],
  ])('turns a rejection with %s into an Error with its message', async (_label, rejection, message) => {
    installFakeBridge(() => {
      throw rejection;
    });
    const error = await hostInvoke('fs.stat', { path: '/x' }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(message);
    if (rejection instanceof Error) expect(error).toBe(rejection);
  });

  it('delivers host events until unsubscribed', () => {
    const host = installNodeHost();
    const received: unknown[] = [];
    const unsubscribe = onHostEvent('open-file', (payload) => received.push(payload));
    host.emit('open-file', ['/notes/a.md']);
    unsubscribe();
    host.emit('open-file', ['/notes/b.md']);
    expect(received).toEqual([['/notes/a.md']]);
  });
});
