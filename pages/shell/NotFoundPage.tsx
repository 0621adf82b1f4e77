import { Link } from 'react-router';
import { Wordmark } from './Logo';
import { usePageTitle } from './usePageTitle';

export default function NotFoundPage() {
  usePageTitle('Page not found');
  return (
    <main className="center-page">
      <div className="center-page__card">
        <Link to="/" className="center-page__brand" aria-label="Scrivlo home">
          <Wordmark />
        </Link>
        <p className="center-page__code">404</p>
        <h1 className="center-page__title">Page not found</h1>
        <p className="center-page__text">
          The page you were looking for does not exist or has moved.
        </p>
        <div className="center-page__actions">
          <Link to="/editor" className="btn btn--primary">
            Open Editor
          </Link>
          <Link to="/" className="btn btn--secondary">
            Back to home
          </Link>
        </div>
      </div>
    </main>
  );
}
