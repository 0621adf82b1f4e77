/**
 * The page's local storage, or null where it cannot be used at all (disabled storage, an
 * opaque origin, a sandboxed frame: reading `window.localStorage` itself throws there).
 */
export function openLocalStorage(): Storage | null {
  try {
    const storage = typeof window === 'undefined' ? undefined : window.localStorage;
    return storage ?? null;
  } catch {
    return null;
  }
}
