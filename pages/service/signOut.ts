// The sidebar's "Sign out": ends the hosted sign-in session and forgets the GitHub account here.
import { useGitHubStore } from '../state/githubStore';
import { authServiceConfig, type AuthServiceConfig } from './serviceConfig';

function cookieValue(name: string): string | null {
  for (const pair of document.cookie.split('; ')) {
    const eq = pair.indexOf('=');
    if (eq >= 0 && pair.slice(0, eq) === name) {
      try {
        return decodeURIComponent(pair.slice(eq + 1));
      } catch {
        return pair.slice(eq + 1);
      }
    }
  }
  return null;
}

// The hosted sign-in keeps its session in cookies of the service's origin.
const cookieStorage = {
  getItem: (key: string) => cookieValue(key),
  setItem: (key: string, value: string) => {
    document.cookie = `${key}=${encodeURIComponent(value)}; path=/; max-age=31536000; samesite=lax${location.protocol === 'https:' ? '; secure' : ''}`;
  },
  removeItem: (key: string) => {
    document.cookie = `${key}=; path=/; max-age=0`;
  },
};

/** Signs out of the hosted authentication service; a failure there is logged, not fatal. */
export async function endHostedSession(config: AuthServiceConfig = authServiceConfig()): Promise<void> {
  if (!config.url || !config.anonKey) return;
  try {
    const { createClient } = await import('@supabase/supabase-js');
    const client = createClient(config.url, config.anonKey, {
      auth: { flowType: 'pkce', storage: cookieStorage, persistSession: true, autoRefreshToken: false, detectSessionInUrl: false },
    });
    const { error } = await client.auth.signOut();
    if (error) throw error;
  } catch (error) {
    console.error('Failed to end the sign-in session:', error);
  }
}

/**
 * Ends the hosted session, clears the GitHub account (its token included, so nothing signed in
 * stays behind on this device) and goes to the start page.
 */
export async function signOutEverywhere(go: (path: string) => void = (path) => window.location.assign(path)): Promise<void> {
  await endHostedSession();
  useGitHubStore.getState().clearAuth();
  // On the desktop the token is removed from the credential store; let that finish before leaving.
  await useGitHubStore.persist.flush().catch((error: unknown) => console.error('Failed to forget the GitHub token:', error));
  go('/');
}
