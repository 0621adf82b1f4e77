import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useToastStore } from '../../state/toastStore';
import { useUIStore } from '../../state/uiStore';
import { useWorkspaceStore } from '../../state/workspaceStore';
import { button, click, renderInto, text, typeInto, waitFor } from '../../storage/vaults/testing/dom';
import { useNoteStore } from '../notes/noteStore';
import { closeTestVault, noteText, openTestVault, type TestVault } from '../notes/testVault';
import { openListedNote } from '../sidebar/noteOpening';
import { toggleFolderLock, toggleNoteLock } from './lockActions';
import { hashPin } from './pinHash';
import { PinDialog } from './PinDialog';
import { usePinLockStore } from './pinLockStore';

const PLAIN = '00000000-0000-4000-8000-00000000000a';
const FLAGGED = '00000000-0000-4000-8000-00000000000b';
const IN_FOLDER = '00000000-0000-4000-8000-00000000000c';
// SHA-256 of the UTF-8 bytes of "1234".
const HASH_1234 = 'sha256:03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4';

const vaultJson = (hash?: string) =>
  JSON.stringify({ version: 1, name: 'Test', createdAt: '2025-01-01T00:00:00.000Z', settings: { trashRetentionDays: 30, ignorePatterns: [], ...(hash ? { lockPinHash: hash } : {}) } });

function files(hash?: string, privateLocked = false): Record<string, string> {
  return {
    '.scrivlo/vault.json': vaultJson(hash),
    ...(privateLocked ? { '.scrivlo/folder-meta.json': JSON.stringify({ folders: { Private: { locked: true } } }) } : {}),
    'plain.md': noteText(PLAIN, '# Plain\n\nOpen text.'),
    'flagged.md': noteText(FLAGGED, '# Flagged\n\nSecret text.', { extra: 'locked: true\n' }),
    'Private/inside.md': noteText(IN_FOLDER, '# Inside\n\nFolder text.'),
  };
}

const note = (id: string) => useNoteStore.getState().notes.find((n) => n.id === id)!;
const folder = (path: string) => useWorkspaceStore.getState().folders.find((f) => f.path === path)!;
const dialog = () => document.querySelector<HTMLElement>('.pin-dialog');
const field = (label: string) => {
  const el = Array.from(document.querySelectorAll('label')).find((l) => l.textContent === label);
  return document.getElementById(el!.htmlFor) as HTMLInputElement;
};
const storedHash = async (vault: TestVault) => JSON.parse(await vault.read('.scrivlo/vault.json')).settings.lockPinHash;

let view: ReturnType<typeof renderInto> | null = null;
async function open(hash?: string, privateLocked = false) {
  const vault = await openTestVault(files(hash, privateLocked), ['Private']);
  await usePinLockStore.getState().loadPinState();
  view = renderInto(<PinDialog />);
  return vault;
}

/** Types into the dialog's fields and presses its second button; waits until the dialog acted. */
async function answer(pin: string, confirmation?: string) {
  const form = dialog()!.querySelector('.modal__title')!.textContent;
  typeInto(field(form === 'Create Vault PIN' ? 'New PIN' : 'PIN'), pin);
  if (confirmation !== undefined) typeInto(field('Confirm PIN'), confirmation);
  click(button(form === 'Create Vault PIN' ? 'Set PIN' : 'Unlock'));
  await waitFor(() => expect(dialog()?.querySelector('.pin-dialog__error') || !dialog()).toBeTruthy());
}

beforeEach(() => {
  useToastStore.setState({ toasts: [] });
  useUIStore.setState({ pinModalOpen: false, pinModalCallback: null });
});
afterEach(() => {
  view?.unmount();
  view = null;
  closeTestVault();
  usePinLockStore.setState({ hasPinSet: false, isUnlocked: false });
});

describe('PIN flows', () => {
  it.each([
    {
      name: 'locking the first note asks for a new PIN, then locks the note and leaves the vault unlocked',
      hash: undefined,
      start: () => toggleNoteLock(note(PLAIN)),
      title: 'Create Vault PIN',
      pin: ['1234', '1234'],
      unlocked: true,
      after: async (vault: TestVault) => {
        await waitFor(() => expect(note(PLAIN).isLocked).toBe(true));
        expect(await storedHash(vault)).toBe(HASH_1234);
        expect(await vault.read('plain.md')).toContain('locked: true');
      },
    },
    {
      name: 'a flagged note asks for the PIN before it opens',
      hash: HASH_1234,
      start: () => openListedNote(note(FLAGGED), usePinLockStore.getState().isUnlocked),
      title: 'Enter PIN',
      pin: ['1234'],
      unlocked: true,
      after: async () => await waitFor(() => expect(useNoteStore.getState().activeNote?.id).toBe(FLAGGED)),
    },
    {
      name: 'a wrong PIN is refused, the field emptied and nothing opened',
      hash: HASH_1234,
      start: () => openListedNote(note(FLAGGED), false),
      title: 'Enter PIN',
      pin: ['4321'],
      unlocked: false,
      error: 'Incorrect PIN',
      after: async () => {
        expect(field('PIN').value).toBe('');
        expect(useNoteStore.getState().activeNoteId).toBeNull();
      },
    },
    {
      name: 'a hash stored in upper case by another tool still matches',
      hash: HASH_1234.toUpperCase().replace('SHA256', 'sha256'),
      start: () => useUIStore.getState().openPinModal(),
      title: 'Enter PIN',
      pin: ['1234'],
      unlocked: true,
    },
    {
      name: 'a flagged note in a vault without a PIN asks for a new one; setting it opens the note',
      hash: undefined,
      start: () => openListedNote(note(FLAGGED), false),
      title: 'Create Vault PIN',
      pin: ['abcd', 'abcd'],
      unlocked: true,
      after: async () => await waitFor(() => expect(useNoteStore.getState().activeNote?.id).toBe(FLAGGED)),
    },
    {
      name: 'a three-character PIN is refused',
      hash: undefined,
      start: () => toggleNoteLock(note(PLAIN)),
      title: 'Create Vault PIN',
      pin: ['123', '123'],
      unlocked: false,
      error: 'PIN must be at least 4 characters',
      after: async (vault: TestVault) => expect(await storedHash(vault)).toBeUndefined(),
    },
    {
      name: 'differing PINs are refused and only the confirmation is emptied',
      hash: undefined,
      start: () => toggleNoteLock(note(PLAIN)),
      title: 'Create Vault PIN',
      pin: ['12345', '12346'],
      unlocked: false,
      error: 'PINs do not match',
      after: async () => {
        expect([field('New PIN').value, field('Confirm PIN').value]).toEqual(['12345', '']);
        expect(note(PLAIN).isLocked).toBe(false);
      },
    },
    {
      name: 'unlocking a note while the vault is locked asks for the PIN first',
      hash: HASH_1234,
      start: () => toggleNoteLock(note(FLAGGED)),
      title: 'Enter PIN',
      pin: ['1234'],
      unlocked: true,
      after: async (vault: TestVault) => {
        await waitFor(() => expect(note(FLAGGED).isLocked).toBe(false));
        expect(await vault.read('flagged.md')).not.toContain('locked:');
      },
    },
    {
      name: 'unlocking a locked folder asks for the PIN first',
      hash: HASH_1234,
      privateLocked: true,
      start: () => toggleFolderLock(folder('Private')),
      title: 'Enter PIN',
      pin: ['1234'],
      unlocked: true,
      after: async (vault: TestVault) => {
        expect(folder('Private').isLocked).toBe(false);
        await waitFor(async () => expect(JSON.parse(await vault.read('.scrivlo/folder-meta.json')).folders.Private.locked).toBe(false));
      },
    },
  ])('$name', async ({ hash, privateLocked, start, title, pin, unlocked, error, after }) => {
    const vault = await open(hash, privateLocked);
    start();
    await waitFor(() => expect(dialog()?.querySelector('.modal__title')?.textContent).toBe(title));
    await answer(pin[0], pin[1]);
    expect(usePinLockStore.getState().isUnlocked).toBe(unlocked);
    if (error) expect(dialog()!.querySelector('.pin-dialog__error')!.textContent).toBe(error);
    else expect(dialog()).toBeNull();
    await after?.(vault);
  });

  it('locks at once when a PIN exists, without a dialog, for notes and folders', async () => {
    const vault = await open(HASH_1234);
    toggleNoteLock(note(PLAIN));
    toggleFolderLock(folder('Private'));
    await waitFor(() => expect(note(PLAIN).isLocked).toBe(true));
    expect(folder('Private').isLocked).toBe(true);
    expect(useUIStore.getState().pinModalOpen).toBe(false);
    expect(usePinLockStore.getState().isUnlocked).toBe(false);
    await waitFor(async () => expect(JSON.parse(await vault.read('.scrivlo/folder-meta.json')).folders.Private.locked).toBe(true));
  });

  it('Cancel closes the dialog without running its action', async () => {
    await open(HASH_1234);
    openListedNote(note(FLAGGED), false);
    await waitFor(() => expect(dialog()).not.toBeNull());
    click(button('Cancel'));
    expect(dialog()).toBeNull();
    expect(useUIStore.getState().pinModalCallback).toBeNull();
    expect(useNoteStore.getState().activeNoteId).toBeNull();
  });

  it('never overwrites a PIN another device set after the vault was opened', async () => {
    const vault = await open();
    toggleNoteLock(note(PLAIN));
    await waitFor(() => expect(dialog()?.querySelector('.modal__title')?.textContent).toBe('Create Vault PIN'));
    await vault.fs.writeFile('/vault/.scrivlo/vault.json', vaultJson(HASH_1234));

    await answer('9999', '9999');
    expect(await storedHash(vault)).toBe(HASH_1234);
    expect(dialog()!.querySelector('.modal__title')!.textContent).toBe('Enter PIN');
    expect(text(dialog()!)).toContain('A PIN was set for this vault on another device');
    expect(note(PLAIN).isLocked).toBe(false);

    await answer('1234');
    expect(dialog()).toBeNull();
    await waitFor(() => expect(note(PLAIN).isLocked).toBe(true));
  });

  it('says where the hash lives and what the lock does not protect', async () => {
    await open();
    useUIStore.getState().openPinModal();
    await waitFor(() => expect(dialog()).not.toBeNull());
    expect(text(dialog()!)).toContain('.scrivlo/vault.json');
    expect(text(dialog()!)).toContain('not from anyone who can read the vault’s files');
    expect(text(dialog()!)).not.toContain('stored locally');
  });
});

describe('hashPin', () => {
  it('writes "sha256:" and 64 lower-case hex digits of the UTF-8 bytes', async () => {
    expect(await hashPin('1234')).toBe(HASH_1234);
    // Non-ASCII PINs hash their UTF-8 bytes, so accents count.
    const hash = await hashPin('pïn✓');
    expect(hash).toMatch(/^sha256:[0-9a-f]{64}$/);
    expect(hash).not.toBe(await hashPin('pin✓'));
  });
});
