// Starting the sign-in with GitHub. A browser tab navigates to the service and comes back with
// the token (signInHandoff). The desktop window may not leave the app's pages, so there the host
// opens the system browser and listens on loopback for the service's redirect (RFC 8252).
import { useCallback, useEffect, useRef, useState } from 'react';
import { hostInvoke } from '../bridge/hostInvoke';
import { getApiBaseUrl, isDesktop } from '../bridge/platform';
import { hasSignInToken, signInUrl } from './signInHandoff';

/** A screen that asks to be shown again when the browser comes back from the sign-in. */
export type SignInResume = 'add-vault';

const RESUME_KEY = 'scrivlo-sign-in-resume';

function resumeStore(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

/** True when the page came back from a sign-in that `screen` started. */
export function isSignInResuming(screen: SignInResume): boolean {
  return resumeStore()?.getItem(RESUME_KEY) === screen && hasSignInToken();
}

export function clearSignInResume(): void {
  resumeStore()?.removeItem(RESUME_KEY);
}

export interface GitHubSignIn {
  start(): void;
  /** The system browser is out (desktop only). */
  waiting: boolean;
  cancel(): void;
  error: string | null;
}

/**
 * The sign-in of a "Sign in with GitHub" button. `onToken` receives the token on the desktop; in
 * a browser the page leaves and the screen it returns to takes the token itself.
 */
export function useGitHubSignIn(onToken: (token: string) => void, resume?: SignInResume): GitHubSignIn {
  const [waiting, setWaiting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(onToken);
  latest.current = onToken;
  const alive = useRef(true);
  const running = useRef(false);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      // A screen that goes away while the browser is out stops the listener with it.
      if (running.current) void hostInvoke('signin.cancel', {}).catch(() => undefined);
    };
  }, []);

  const start = useCallback(() => {
    if (!isDesktop()) {
      if (resume) resumeStore()?.setItem(RESUME_KEY, resume);
      window.location.assign(signInUrl());
      return;
    }
    if (running.current) return;
    running.current = true;
    setError(null);
    setWaiting(true);
    hostInvoke('signin.start', { serviceUrl: getApiBaseUrl() })
      .then((answer) => {
        if (answer && alive.current) latest.current(answer.token);
      })
      .catch((failure: unknown) => {
        console.error('Failed to sign in with GitHub:', failure);
        if (alive.current) setError(failure instanceof Error && failure.message ? failure.message : 'Sign-in with GitHub failed.');
      })
      .finally(() => {
        running.current = false;
        if (alive.current) setWaiting(false);
      });
  }, [resume]);

  const cancel = useCallback(() => {
    if (running.current) void hostInvoke('signin.cancel', {}).catch(() => undefined);
  }, []);

  return { start, waiting, cancel, error };
}
