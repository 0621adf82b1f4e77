import type { ReactNode } from 'react';

/** The body of a screen that is not available yet in this build. */
export function PlaceholderNotice({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="placeholder-notice">
      <h1 className="placeholder-notice__title">{title}</h1>
      <p className="placeholder-notice__text">{children}</p>
    </section>
  );
}
