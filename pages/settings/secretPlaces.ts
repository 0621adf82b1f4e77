// Where secrets really live, told in the screens' own words.
import { isDesktop } from '../bridge/platform';

/** "Keys are kept in ...": the credential store on the desktop, local storage in a browser. */
export function secretStorageText(subject: string, desktop = isDesktop()): string {
  return desktop
    ? `${subject} are kept in your system's credential store (the keyring), not in Scrivlo's files.`
    : `${subject} are stored in this browser's local storage, on this device only.`;
}

/** Why an AI provider address is refused, or null: the key travels with every request to it. */
export function providerAddressProblem(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return 'Enter a full address, such as https://api.example.com';
  }
  if (url.protocol === 'https:') return null;
  const local = ['localhost', '127.0.0.1', '[::1]'].includes(url.hostname);
  if (url.protocol === 'http:' && local) return null;
  return 'Use an https address (plain http only for a server on this computer).';
}
