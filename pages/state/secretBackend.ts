import { isDesktop } from '../bridge/platform';
import { deleteSecret, readSecret, saveSecret } from '../bridge/credentials';

/** Where secrets of the persisted stores live instead of local storage. */
export interface SecretBackend {
  save(name: string, value: string): Promise<void>;
  read(name: string): Promise<string | null>;
  remove(name: string): Promise<void>;
}

/** The desktop host's credential store; null in a browser, which has none. */
export function platformSecretBackend(): SecretBackend | null {
  if (!isDesktop()) return null;
  return { save: saveSecret, read: readSecret, remove: deleteSecret };
}

/** Credential name of a secret field: "<store key>.<field>", e.g. "scrivlo-github.token". */
export function secretName(storeKey: string, field: string): string {
  return `${storeKey}.${field}`;
}
