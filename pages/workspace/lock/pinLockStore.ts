// The vault's PIN lock, in memory only: whether a PIN exists and whether it was entered since the
// vault was opened. Entering it once unlocks every locked note and folder until the page reloads.
import { create } from 'zustand';
import { getFileSystemProvider } from '../../storage/activeStorage';
import { hashPin, pinMatches } from './pinHash';

/** The part of the storage provider the lock uses. */
export interface PinHashSource {
  getLockPinHash(): Promise<string | null>;
  /** The hash as stored now, read again from the vault. */
  readLockPinHash(): Promise<string | null>;
  setLockPin(hash: string | null): Promise<void>;
}

/**
 * What `setPin` did: "set" stored the new PIN; "exists" found a PIN set meanwhile (on another
 * device) and kept it: the new PIN is accepted only when it is that same PIN ("unlocked").
 */
export type SetPinResult = 'set' | 'unlocked' | 'exists' | 'no-vault';

export interface PinLockState {
  hasPinSet: boolean;
  isUnlocked: boolean;
  /** Starts locked and learns whether the open vault has a PIN. */
  loadPinState: () => Promise<void>;
  /** True when the PIN matches the vault's stored hash; the vault is then unlocked. */
  unlock: (pin: string) => Promise<boolean>;
  /** Stores a new PIN's hash and unlocks, unless a PIN was stored meanwhile (see `SetPinResult`). */
  setPin: (pin: string) => Promise<SetPinResult>;
  lock: () => void;
}

export function createPinLockStore(source: () => PinHashSource | null = getFileSystemProvider) {
  return create<PinLockState>()((set) => ({
    hasPinSet: false,
    isUnlocked: false,

    loadPinState: async () => {
      set({ isUnlocked: false, hasPinSet: false });
      const provider = source();
      const hash = provider ? await provider.getLockPinHash() : null;
      set({ hasPinSet: hash !== null });
    },

    unlock: async (pin) => {
      const provider = source();
      if (!provider) return false;
      // Read again: the PIN may have been set on another device since the vault was opened.
      const hash = await provider.readLockPinHash();
      set({ hasPinSet: hash !== null });
      if (hash === null || !(await pinMatches(pin, hash))) return false;
      set({ isUnlocked: true });
      return true;
    },

    setPin: async (pin) => {
      const provider = source();
      if (!provider) return 'no-vault';
      const hash = await hashPin(pin);
      // Never overwrite a PIN another device stored after this one opened the vault.
      const existing = await provider.readLockPinHash();
      if (existing !== null) {
        const same = await pinMatches(pin, existing);
        set({ hasPinSet: true, ...(same ? { isUnlocked: true } : {}) });
        return same ? 'unlocked' : 'exists';
      }
      await provider.setLockPin(hash);
      set({ hasPinSet: true, isUnlocked: true });
      return 'set';
    },

    lock: () => set({ isUnlocked: false }),
  }));
}

export const usePinLockStore = createPinLockStore();
