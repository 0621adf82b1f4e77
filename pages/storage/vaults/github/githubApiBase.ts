// Where GitHub REST calls go. Production builds always use GitHub itself; development and test
// runs may point them at a stand-in server on loopback through one local-storage item.

export const GITHUB_API_URL = 'https://api.github.com';

/** Test-only: local-storage item holding the base URL of a fake GitHub server on loopback. */
export const TEST_GITHUB_API_URL_KEY = 'scrivlo-test-github-api-url';

const LOOPBACK = /^http:\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d+)?$/;

export function githubApiBaseUrl(): string {
  // Vite replaces PROD with true in builds, which removes the override from shipped code.
  if (import.meta.env.PROD) return GITHUB_API_URL;
  try {
    const override = globalThis.localStorage?.getItem(TEST_GITHUB_API_URL_KEY)?.replace(/\/+$/, '');
    // Only loopback: a token must never be sent anywhere else because of a stray setting.
    if (override && LOOPBACK.test(override)) return override;
  } catch {
    // Storage unavailable: use GitHub.
  }
  return GITHUB_API_URL;
}
