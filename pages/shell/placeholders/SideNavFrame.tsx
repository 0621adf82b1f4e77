import type { ReactNode } from 'react';
import { Link, NavLink } from 'react-router';
import { ArrowLeftIcon } from '../icons';

export interface SideNavEntry {
  label: string;
  path: string;
}

/** A left column ("Back to app", a heading, a navigation list) beside a scrolling screen. */
export function SideNavFrame({
  heading,
  entries,
  maxWidth,
  children,
}: {
  heading: string;
  entries: SideNavEntry[];
  maxWidth: string;
  children: ReactNode;
}) {
  return (
    <div className="side-nav-frame">
      <aside className="side-nav-frame__aside">
        <Link to="/editor" className="side-nav-frame__back">
          <ArrowLeftIcon size={16} />
          Back to app
        </Link>
        <h2 className="side-nav-frame__heading">{heading}</h2>
        <nav aria-label={heading}>
          <ul className="side-nav-frame__list">
            {entries.map((entry) => (
              <li key={entry.path}>
                <NavLink to={entry.path} end className="side-nav-frame__link">
                  {entry.label}
                </NavLink>
              </li>
            ))}
          </ul>
        </nav>
      </aside>
      <main className="side-nav-frame__main">
        <div className="side-nav-frame__content" style={{ maxWidth }}>
          {children}
        </div>
      </main>
    </div>
  );
}
