import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

type Loader<P> = () => Promise<{ default: ComponentType<P> }>;

export const LOAD_FAILED_MESSAGE =
  'This screen could not be loaded. Check your connection and try again.';

// Pages whose import failed, each with the step that arms a fresh import.
const failedPages = new Set<() => void>();

/**
 * Lets failed page imports run again on their next render. React keeps a failed lazy import for
 * good, so without this "Try Again" could never recover from a chunk that did not arrive. It is
 * not done at once on failure: React re-renders after a failure, and a fresh import on each of
 * those renders would loop.
 */
export function retryFailedPages(): void {
  for (const rearm of failedPages) rearm();
  failedPages.clear();
}

/** A route component whose code is loaded on first use. */
export function lazyPage<P extends object = object>(load: Loader<P>): ComponentType<P> {
  let current: LazyExoticComponent<ComponentType<P>>;
  const create = () =>
    lazy(() =>
      load().catch((error: unknown) => {
        failedPages.add(() => {
          current = create();
        });
        console.error('Failed to load screen:', error);
        throw new Error(LOAD_FAILED_MESSAGE, { cause: error });
      }),
    );
  current = create();
  function LazyPage(props: P) {
    const Page = current as ComponentType<P>;
    return <Page {...props} />;
  }
  return LazyPage;
}
