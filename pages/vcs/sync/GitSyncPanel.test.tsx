import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInto } from '../../shell/testRender';
import { useToastStore } from '../../state/toastStore';
import { ConflictScreen } from '../conflicts/ConflictScreen';
import { parseConflictSections } from '../conflicts/conflictText';
import { SYNC_DEFAULTS } from '../git/syncStore';
import { useSyncStore } from '../git/useSyncStore';
import type { SyncOutcome, SyncState } from '../git/syncTypes';
import { GitSyncPanel } from './GitSyncPanel';
import { SyncStatusIndicator } from './SyncStatusIndicator';

const initial = useSyncStore.getState();
let view: ReturnType<typeof renderInto> | null = null;

function setSync(patch: Partial<SyncState>) {
  act(() => useSyncStore.setState({ ...SYNC_DEFAULTS, isAvailable: true, refresh: vi.fn(async () => undefined), ...patch }));
}

const buttons = (root: ParentNode) => [...root.querySelectorAll('button')];
const button = (root: ParentNode, text: string) => buttons(root).find((b) => b.textContent?.trim().startsWith(text)) ?? null;
const click = async (el: Element | null) => {
  if (!el) throw new Error('no such element');
  await act(async () => (el as HTMLElement).click());
};
const toasts = () => useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`);

beforeEach(() => useToastStore.setState({ toasts: [] }));
afterEach(() => {
  view?.unmount();
  view = null;
  act(() => useSyncStore.setState(initial, true));
});

describe('the status indicator', () => {
  it('is hidden while sync is unavailable, else shows its label and opens the panel', () => {
    setSync({ isAvailable: false });
    view = renderInto(<SyncStatusIndicator />);
    expect(view.container.innerHTML).toBe('');
    setSync({ status: 'behind' });
    const indicator = view.container.querySelector('button')!;
    expect([indicator.textContent, indicator.title]).toEqual(['Behind', 'Git: Behind']);
    view.rerender(<SyncStatusIndicator compact />);
    expect(view.container.querySelector('button')!.textContent).toBe('');
  });
});

describe('the Git Sync panel', () => {
  it('commits the trimmed message on Enter and toasts only when the commit succeeded', async () => {
    const commitOnly = vi.fn(async (): Promise<SyncOutcome> => 'done');
    setSync({ status: 'uncommitted', hasRemote: true, hasUpstream: true, branch: 'main', changedFiles: [{ path: 'a.md', status: 'modified' }], commitOnly });
    view = renderInto(<GitSyncPanel />);
    expect(view.container.textContent).toContain('1 changed');
    expect(view.container.textContent).toContain('Changed Files (1)');
    const input = view.container.querySelector<HTMLInputElement>('input[placeholder="Commit message..."]')!;
    expect(button(view.container, 'Commit')!.disabled).toBe(true);
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, '  Fix typo  ');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await act(async () => {
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    });
    expect(commitOnly).toHaveBeenCalledWith('', 'Fix typo');
    expect(toasts()).toEqual(['success: Changes committed']);

    commitOnly.mockResolvedValueOnce('failed');
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, 'Again');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await click(button(view.container, 'Commit'));
    expect(toasts()).toEqual(['success: Changes committed']);
  });

  it.each<[string, Partial<SyncState>, boolean]>([
    ['a folder without a repository', { status: 'no-repo' }, false],
    ['a repository without a remote', { status: 'no-remote' }, false],
    ['a repository ahead of its remote', { status: 'ahead', ahead: 2, hasRemote: true, hasUpstream: true }, true],
  ])('Push and Pull for %s', (_name, patch, shown) => {
    setSync(patch);
    view = renderInto(<GitSyncPanel />);
    expect(button(view.container, 'Push')?.textContent ?? null).toBe(shown ? 'Push (2)' : null);
    expect(button(view.container, 'Pull') !== null).toBe(shown);
  });

  it('offers a way out of a merge left in progress, and names an enclosing repository', () => {
    setSync({ status: 'conflict', isResolving: false });
    view = renderInto(<GitSyncPanel />);
    expect(button(view.container, 'Resolve Conflicts')).not.toBeNull();
    expect(button(view.container, 'Abort Merge')).not.toBeNull();
    setSync({ status: 'no-repo', enclosingRepo: '/home/me' });
    expect(view.container.textContent).toContain('inside the git repository at /home/me');
  });
});

describe('the conflict screen', () => {
  const raw = '<<<<<<< HEAD\nmine\n=======\n>>>>>>>\n';

  it('enables Apply All only when every section is resolved; Edit starts from the ours text', async () => {
    const resolveSection = vi.fn();
    setSync({
      status: 'conflict',
      isResolving: true,
      resolveSection,
      conflictedFiles: [{ path: 'a.md', rawContent: raw, sections: parseConflictSections(raw), allResolved: false }],
    });
    view = renderInto(<ConflictScreen />);
    expect(view.container.textContent).toContain('0/1 files resolved');
    expect(view.container.textContent).toContain('Ours (HEAD)');
    expect(view.container.textContent).toContain('Theirs (incoming)');
    expect(view.container.querySelector('.conflict-side--theirs pre')!.textContent).toBe('(empty)');
    expect(button(view.container, 'Apply All')!.disabled).toBe(true);

    await click(button(view.container, 'Edit'));
    const area = view.container.querySelector('textarea')!;
    expect(area.value).toBe('mine');
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(area, '');
      area.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await click(button(view.container, 'Save'));
    expect(resolveSection).toHaveBeenCalledWith('a.md', 'conflict-0', 'manual', '');

    const [section] = parseConflictSections(raw);
    setSync({
      status: 'conflict',
      isResolving: true,
      conflictedFiles: [{ path: 'a.md', rawContent: raw, sections: [{ ...section, resolved: true, resolution: 'manual', manualContent: '' }], allResolved: true }],
    });
    expect(view.container.textContent).toContain('Resolved: Manual edit');
    expect(button(view.container, 'Apply All')!.disabled).toBe(false);
  });
});
