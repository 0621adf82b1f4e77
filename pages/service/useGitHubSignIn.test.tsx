import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, removeBridge } from '../bridge/testing/fakeBridge';
import { GitHubTokenForm } from '../storage/vaults/github/GitHubTokenForm';
import { button, click, renderInto, text, waitFor } from '../storage/vaults/testing/dom';

let view: ReturnType<typeof renderInto> | null = null;
beforeEach(() => {
  vi.stubGlobal('__SCRIVLO_DESKTOP_API_BASE__', 'https://scrivlo.example/');
});
afterEach(() => {
  view?.unmount();
  view = null;
  removeBridge();
  vi.unstubAllGlobals();
});

const alert = () => document.querySelector('[role="alert"]')?.textContent ?? null;

describe('signing in with GitHub from the desktop window', () => {
  it('hands over the token the host brought back from the service address the pages use', async () => {
    const bridge = installFakeBridge(async () => ({ token: 'gho_loopback' }));
    const onConnect = vi.fn();
    view = renderInto(<GitHubTokenForm onConnect={onConnect} busy={false} />);
    click(button('Sign in with GitHub'));
    await waitFor(() => expect(onConnect).toHaveBeenCalledWith('gho_loopback'));
    expect(bridge.invoke).toHaveBeenCalledWith('signin.start', { serviceUrl: 'https://scrivlo.example' });
    await waitFor(() => expect(button('Sign in with GitHub')).toBeTruthy());
  });

  it('shows the host\'s failure, and a cancelled wait quietly brings the button back', async () => {
    let answer: unknown = Promise.reject(new Error('Sign-in with GitHub timed out. Try again.'));
    (answer as Promise<unknown>).catch(() => undefined);
    installFakeBridge(() => answer);
    const onConnect = vi.fn();
    view = renderInto(<GitHubTokenForm onConnect={onConnect} busy={false} />);
    click(button('Sign in with GitHub'));
    await waitFor(() => expect(alert()).toBe('Sign-in with GitHub timed out. Try again.'));

    answer = null;
    click(button('Sign in with GitHub'));
    await waitFor(() => expect(text()).not.toContain('Waiting for GitHub sign-in'));
    expect(alert()).toBeNull();
    expect(button('Sign in with GitHub').disabled).toBe(false);
    expect(onConnect).not.toHaveBeenCalled();
  });

  it('waits with a Cancel that stops the host, and stops it when the screen goes away', async () => {
    const bridge = installFakeBridge((method) => (method === 'signin.start' ? new Promise(() => undefined) : null));
    view = renderInto(<GitHubTokenForm onConnect={vi.fn()} busy={false} />);
    click(button('Sign in with GitHub'));
    await waitFor(() => expect(text()).toContain('Waiting for GitHub sign-in'));
    click(button('Cancel'));
    expect(bridge.invoke).toHaveBeenLastCalledWith('signin.cancel', {});
    const calls = bridge.invoke.mock.calls.length;
    view.unmount();
    view = null;
    expect(bridge.invoke.mock.calls.length).toBe(calls + 1);
    expect(bridge.invoke).toHaveBeenLastCalledWith('signin.cancel', {});
  });
});
