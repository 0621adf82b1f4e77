import type { ReactNode } from 'react';
import { Link, NavLink } from 'react-router';
import { Wordmark } from '../shell/Logo';

/** Header and footer of the landing and download pages. */
export function MarketingLayout({ children }: { children: ReactNode }) {
  return (
    <div className="mk">
      <header className="mk-header">
        <div className="mk-container mk-header__inner">
          <Link to="/" className="mk-header__brand" aria-label="Scrivlo home">
            <Wordmark size={30} />
          </Link>
          <nav className="mk-header__nav" aria-label="Main">
            <NavLink to="/download" className="mk-header__link">
              Download
            </NavLink>
          </nav>
        </div>
      </header>
      {children}
      <footer className="mk-footer">
        <div className="mk-container mk-footer__inner">
          <Wordmark size={22} />
          <p className="mk-footer__text">Notes in plain Markdown, kept under version control.</p>
        </div>
      </footer>
    </div>
  );
}
