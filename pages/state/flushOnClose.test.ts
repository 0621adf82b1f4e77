import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushAll, installFlushOnClose, registerFlush } from './flushOnClose';
import type { HostBridge } from '../bridge/hostProtocol';

const cleanups: (() => void)[] = [];
afterEach(() => {
  while (cleanups.length) cleanups.pop()!();
  delete window.__scrivloHost;
  vi.restoreAllMocks();
});

function register(fn: () => Promise<void> | void) {
  cleanups.push(registerFlush(fn));
}

function setVisibility(state: DocumentVisibilityState) {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(state);
  document.dispatchEvent(new Event('visibilitychange'));
}

describe('flush on close', () => {
  it('runs every callback, waits for async ones and keeps going past a failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const done: string[] = [];
    register(async () => {
      await new Promise((r) => setTimeout(r, 5));
      done.push('slow save');
    });
    register(() => {
      throw new Error('boom');
    });
    register(async () => {
      throw new Error('async boom');
    });
    register(() => {
      done.push('sync save');
    });
    await expect(flushAll()).resolves.toBeUndefined();
    expect(done.sort()).toEqual(['slow save', 'sync save']);
    expect(error).toHaveBeenCalledTimes(2);
  });

  it('stops calling a callback once unregistered', async () => {
    const fn = vi.fn();
    const unregister = registerFlush(fn);
    unregister();
    await flushAll();
    expect(fn).not.toHaveBeenCalled();
  });

  it('hands flushAll to the desktop host as its close handler', async () => {
    const setCloseHandler = vi.fn();
    window.__scrivloHost = { setCloseHandler } as unknown as HostBridge;
    const uninstall = installFlushOnClose();
    const handler = setCloseHandler.mock.calls[0][0] as () => Promise<void>;
    const fn = vi.fn();
    register(fn);
    await handler();
    expect(fn).toHaveBeenCalledTimes(1);
    uninstall();
    expect(setCloseHandler).toHaveBeenLastCalledWith(null);
  });

  it('flushes in a browser when the page is hidden or left', () => {
    cleanups.push(installFlushOnClose());
    const fn = vi.fn();
    register(fn);
    setVisibility('visible');
    expect(fn).not.toHaveBeenCalled();
    setVisibility('hidden');
    window.dispatchEvent(new Event('pagehide'));
    expect(fn).toHaveBeenCalledTimes(2);
  });
});
