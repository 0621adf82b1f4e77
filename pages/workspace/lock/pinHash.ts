// The stored form of a vault PIN: "sha256:" and the lower-case hex digest of its UTF-8 bytes.
// Other devices read this exact form, so it stays unsalted; the dialog says what it protects.

export const MIN_PIN_LENGTH = 4;
const PREFIX = 'sha256:';

/** Hashes a PIN into its stored form. Needs the platform digest, which only secure pages have. */
export async function hashPin(pin: string): Promise<string> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) throw new Error('The PIN cannot be checked here: this page is not a secure context.');
  const digest = new Uint8Array(await subtle.digest('SHA-256', new TextEncoder().encode(pin)));
  return PREFIX + Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** Whether the PIN hashes to the stored text; hex written in upper case by another tool still matches. */
export async function pinMatches(pin: string, stored: string): Promise<boolean> {
  return (await hashPin(pin)) === stored.trim().toLowerCase();
}

/** The refusal of a new PIN and its confirmation, or null when they may be set. */
export function newPinError(pin: string, confirmation: string): 'short' | 'mismatch' | null {
  if ([...pin].length < MIN_PIN_LENGTH) return 'short';
  if (pin !== confirmation) return 'mismatch';
  return null;
}
