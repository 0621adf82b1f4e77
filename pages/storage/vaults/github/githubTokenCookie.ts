// The hand-off of the sign-in with GitHub: the web service leaves the token in a cookie that the
// pages read once, move into the GitHub store and delete.

export const GITHUB_TOKEN_COOKIE = 'github_token';

/**
 * The token left by the sign-in, deleting the cookie; null when there is none. A cookie with an
 * empty value is ignored and left in place.
 */
export function takeGitHubTokenCookie(doc: Document = document): string | null {
  for (const part of doc.cookie.split(';')) {
    const pair = part.trim();
    const eq = pair.indexOf('=');
    if (eq < 0 || pair.slice(0, eq) !== GITHUB_TOKEN_COOKIE) continue;
    const value = pair.slice(eq + 1);
    if (value === '') return null;
    doc.cookie = `${GITHUB_TOKEN_COOKIE}=; path=/; max-age=0`;
    return value;
  }
  return null;
}
