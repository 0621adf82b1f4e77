// The end of the sign-in with GitHub. The service leaves the token in a `github_token` cookie
// and in the return address's fragment: a page of another origin (the desktop's) cannot read
// the cookie, and the fragment never reaches a server.
import { getApiBaseUrl } from '../bridge/platform';

export const SIGN_IN_TOKEN = 'github_token';

/** The service's sign-in address, told where to come back to. */
export function signInUrl(returnTo: string = window.location.href.split('#')[0]): string {
  return `${getApiBaseUrl()}/api/auth/github?return_to=${encodeURIComponent(returnTo)}`;
}

function decode(value: string): string {
  try {
    return decodeURIComponent(value);
  } catch {
    return value;
  }
}

/** The token in the fragment, which is then removed from the address (and the history entry). */
function takeFromFragment(loc: Location, history: History): string | null {
  if (!loc.hash.includes(`${SIGN_IN_TOKEN}=`)) return null;
  const params = new URLSearchParams(loc.hash.slice(1));
  const token = params.get(SIGN_IN_TOKEN) ?? '';
  params.delete(SIGN_IN_TOKEN);
  const rest = params.toString();
  history.replaceState(history.state, '', `${loc.pathname}${loc.search}${rest ? `#${rest}` : ''}`);
  return token || null;
}

/** The token in the cookie, which is then deleted; an empty cookie is ignored and left alone. */
function takeFromCookie(doc: Document): string | null {
  for (const pair of doc.cookie.split('; ')) {
    const eq = pair.indexOf('=');
    if (eq < 0 || pair.slice(0, eq) !== SIGN_IN_TOKEN) continue;
    const value = decode(pair.slice(eq + 1));
    if (!value) return null;
    doc.cookie = `${SIGN_IN_TOKEN}=; path=/; max-age=0`;
    return value;
  }
  return null;
}

/** Whether a sign-in hand-off waits to be taken, without taking it. */
export function hasSignInToken(loc: Location = window.location, doc: Document = document): boolean {
  if (new URLSearchParams(loc.hash.slice(1)).get(SIGN_IN_TOKEN)) return true;
  return doc.cookie.split('; ').some((pair) => pair.startsWith(`${SIGN_IN_TOKEN}=`) && pair.length > SIGN_IN_TOKEN.length + 1);
}

/**
 * The token handed over by the sign-in, taken once: from the return address's fragment, else
 * from the cookie. Both are cleared when read, so a second screen finds nothing.
 */
export function takeSignInToken(loc: Location = window.location, doc: Document = document, history: History = window.history): string | null {
  const fromFragment = takeFromFragment(loc, history);
  const fromCookie = takeFromCookie(doc);
  return fromFragment ?? fromCookie;
}
