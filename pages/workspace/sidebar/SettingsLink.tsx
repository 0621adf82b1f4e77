import type { ReactNode } from 'react';
import { Link, useInRouterContext } from 'react-router';

/** A link to the general settings; a plain anchor where the screen is not inside the router. */
export function SettingsLink({ className, title, children }: { className: string; title?: string; children: ReactNode }) {
  const routed = useInRouterContext();
  return routed ? (
    <Link to="/settings/general" className={className} title={title} aria-label={title}>
      {children}
    </Link>
  ) : (
    <a href="/settings/general" className={className} title={title} aria-label={title}>
      {children}
    </a>
  );
}
