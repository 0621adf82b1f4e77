import { afterEach, describe, expect, it } from 'vitest';
import type { HostUpdateProgress } from './hostProtocol';
import { installFakeBridge, removeBridge, type FakeBridge } from './testing/fakeBridge';
import { canUpdate, checkForUpdate, installUpdate } from './updater';

const offer = (version: string) => ({
  currentVersion: '0.0.186',
  version,
  date: '2025-01-10T12:00:00Z',
  body: 'Notes',
  rawJson: { version },
});

afterEach(removeBridge);

describe('checkForUpdate', () => {
  it.each([
    ['an offered update', () => offer('0.0.187'), { status: 'available', version: '0.0.187' }],
    ['nothing newer', () => null, { status: 'up-to-date' }],
    [
      'a failure with a message',
      () => {
        throw new Error('update endpoint did not respond with a successful status code');
      },
      { status: 'error', error: 'update endpoint did not respond with a successful status code' },
    ],
    [
      'a failure without a message',
      () => {
        throw new Error('');
      },
      { status: 'error', error: 'Failed to check for updates' },
    ],
  ])('turns %s into the next state', async (_name, answer, expected) => {
    installFakeBridge((method) => (method === 'updater.check' ? answer() : null));
    expect(await checkForUpdate()).toEqual(expected);
  });

  it('is offered only on the desktop', () => {
    expect(canUpdate()).toBe(false);
    installFakeBridge(() => null);
    expect(canUpdate()).toBe(true);
  });
});

describe('installUpdate', () => {
  function hostOffering(recheck: unknown, install: (params: unknown) => unknown = () => null): FakeBridge {
    return installFakeBridge((method, params) => {
      if (method === 'updater.check') return recheck;
      if (method === 'updater.downloadAndInstall') return install(params);
      throw new Error(`unexpected ${method}`);
    });
  }

  it('installs the version the user was shown even when a newer one appeared', async () => {
    const bridge = hostOffering(offer('0.0.188'));
    expect(await installUpdate('0.0.187')).toEqual({ status: 'installed' });
    expect(bridge.invoke).toHaveBeenLastCalledWith('updater.downloadAndInstall', { version: '0.0.187' });
  });

  it('goes back to up to date when the repeated check offers nothing', async () => {
    const bridge = hostOffering(null);
    expect(await installUpdate('0.0.187')).toEqual({ status: 'up-to-date' });
    expect(bridge.invoke).not.toHaveBeenCalledWith('updater.downloadAndInstall', expect.anything());
  });

  it.each([
    ['its message', 'The update\'s signature is not valid: the file does not match it', "The update's signature is not valid: the file does not match it"],
    ['the fallback text', '', 'Failed to install update'],
  ])('reports a failed install with %s', async (_name, message, expected) => {
    hostOffering(offer('0.0.187'), () => {
      throw new Error(message);
    });
    expect(await installUpdate('0.0.187')).toEqual({ status: 'error', error: expected });
  });

  it('passes on progress of this install only, and stops listening when done', async () => {
    const seen: HostUpdateProgress[] = [];
    const bridge: FakeBridge = hostOffering(offer('0.0.187'), () => {
      bridge.emit('updater-progress', { stage: 'downloading', version: '0.0.187', downloaded: 10, total: 100 });
      bridge.emit('updater-progress', { stage: 'downloading', version: '0.0.999', downloaded: 1, total: 2 });
      bridge.emit('updater-progress', { stage: 'finished', version: '0.0.187', downloaded: 0, total: null });
      return null;
    });
    expect(await installUpdate('0.0.187', (p) => seen.push(p))).toEqual({ status: 'installed' });
    expect(seen.map((p) => [p.stage, p.downloaded])).toEqual([
      ['downloading', 10],
      ['finished', 0],
    ]);
    expect(bridge.listenerCount('updater-progress')).toBe(0);
  });
});
