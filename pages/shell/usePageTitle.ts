import { useEffect } from 'react';

/** Sets the window title while the screen is shown: "<title> — Scrivlo", or "Scrivlo". */
export function usePageTitle(title?: string): void {
  useEffect(() => {
    document.title = title ? `${title} — Scrivlo` : 'Scrivlo';
  }, [title]);
}
