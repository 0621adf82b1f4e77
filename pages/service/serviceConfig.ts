// Deployment settings of the hosted service, fixed when the pages are built. The web service's
// own address is the bridge's `getApiBaseUrl()`; these are the sign-in service's.

export interface AuthServiceConfig {
  /** The hosted authentication project's address; empty when this build has none. */
  url: string;
  /** Its anonymous public key (a JSON Web Token); public by design, yet a setting, not code. */
  anonKey: string;
}

export function authServiceConfig(): AuthServiceConfig {
  const env = import.meta.env as Record<string, string | undefined>;
  return {
    url: (env.VITE_SCRIVLO_AUTH_URL ?? '').replace(/\/+$/, ''),
    anonKey: env.VITE_SCRIVLO_AUTH_ANON_KEY ?? '',
  };
}
