/**
 * Work that must finish before the page goes away: a save or a GitHub write still waiting for
 * its delay, a secret still on its way to the credential store. Callers register a callback
 * that performs the pending work at once; `flushAll` runs them all when the window closes.
 */
export type FlushCallback = () => Promise<void> | void;

const callbacks = new Set<{ fn: FlushCallback }>();

/** Registers a callback; returns the function that unregisters it. */
export function registerFlush(fn: FlushCallback): () => void {
  const entry = { fn };
  callbacks.add(entry);
  return () => {
    callbacks.delete(entry);
  };
}

/** Runs every registered callback together; one failing does not keep the others from running. */
export async function flushAll(): Promise<void> {
  await Promise.all(
    [...callbacks].map(async ({ fn }) => {
      try {
        await fn();
      } catch (error) {
        console.error('Failed to save before closing:', error);
      }
    }),
  );
}

let uninstall: (() => void) | null = null;

/**
 * Wires `flushAll` to the end of the page: the desktop host awaits it when the window closes;
 * a browser gives no such wait, so it is started when the page is hidden or left (best effort).
 * Call once at app start; returns the function that undoes it.
 */
export function installFlushOnClose(): () => void {
  if (uninstall) return uninstall;
  const host = window.__scrivloHost;
  host?.setCloseHandler(flushAll);
  const onPageHide = () => void flushAll();
  const onVisibility = () => {
    if (document.visibilityState === 'hidden') void flushAll();
  };
  window.addEventListener('pagehide', onPageHide);
  document.addEventListener('visibilitychange', onVisibility);
  uninstall = () => {
    host?.setCloseHandler(null);
    window.removeEventListener('pagehide', onPageHide);
    document.removeEventListener('visibilitychange', onVisibility);
    uninstall = null;
  };
  return uninstall;
}
