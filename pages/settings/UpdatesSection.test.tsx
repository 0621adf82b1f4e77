import { afterEach, describe, expect, it, vi } from 'vitest';
import { button, click, renderInto, text, waitFor } from '../storage/vaults/testing/dom';

const updater = vi.hoisted(() => ({
  checkForUpdate: vi.fn(),
  installUpdate: vi.fn(),
  relaunch: vi.fn(),
}));
vi.mock('../bridge/updater', () => updater);
vi.mock('../bridge/hostInvoke', () => ({ hostInvoke: vi.fn(async () => ({ version: '0.0.186' })) }));

const { UpdatesSection } = await import('./UpdatesSection');

let view: ReturnType<typeof renderInto> | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
  vi.clearAllMocks();
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('Updates', () => {
  it('checks, offers the version found, installs exactly that one and offers a restart', async () => {
    const checking = deferred<unknown>();
    updater.checkForUpdate.mockReturnValue(checking.promise);
    updater.installUpdate.mockResolvedValue({ status: 'installed' });
    view = renderInto(<UpdatesSection />);
    await waitFor(() => expect(text()).toContain('Current version: v0.0.186'));

    click(button('Check for Updates'));
    expect(button('Checking...').disabled).toBe(true);
    checking.resolve({ status: 'available', version: '0.0.187' });
    click(await waitFor(() => button('Install v0.0.187')));
    await waitFor(() => expect(text()).toContain('Update installed. Restart the app to apply.'));
    expect(updater.installUpdate).toHaveBeenCalledWith('0.0.187', expect.any(Function));

    click(button('Restart Now'));
    expect(updater.relaunch).toHaveBeenCalled();
  });

  it.each([
    [{ status: 'up-to-date' }, "You're on the latest version."],
    [{ status: 'error', error: 'update endpoint did not respond with a successful status code' }, 'update endpoint did not respond with a successful status code'],
  ])('shows the outcome of a check: %o', async (outcome, message) => {
    updater.checkForUpdate.mockResolvedValue(outcome);
    view = renderInto(<UpdatesSection />);
    click(button('Check for Updates'));
    await waitFor(() => expect(text()).toContain(message));
    expect(button('Check for Updates').disabled).toBe(false);
  });
});
