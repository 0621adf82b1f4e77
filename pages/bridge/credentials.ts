// Secrets (the GitHub token, the AI provider key) live in the operating system's credential
// store, reached through the desktop host. A browser has no such store.
import { hostInvoke } from './hostInvoke';
import { isDesktop } from './platform';

export const CREDENTIALS_DESKTOP_ONLY_MESSAGE =
  'The credential store is only available in the desktop app.';

function requireDesktop(): void {
  if (!isDesktop()) throw new Error(CREDENTIALS_DESKTOP_ONLY_MESSAGE);
}

export async function saveSecret(name: string, value: string): Promise<void> {
  requireDesktop();
  await hostInvoke('secrets.set', { name, value });
}

/** The stored secret, or null when there is none. */
export async function readSecret(name: string): Promise<string | null> {
  requireDesktop();
  const value = await hostInvoke('secrets.get', { name });
  return typeof value === 'string' ? value : null;
}

export async function deleteSecret(name: string): Promise<void> {
  requireDesktop();
  await hostInvoke('secrets.delete', { name });
}
