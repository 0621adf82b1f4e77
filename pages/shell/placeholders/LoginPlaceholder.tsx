import { Link } from 'react-router';
import { Wordmark } from '../Logo';
import { usePageTitle } from '../usePageTitle';

export default function LoginPlaceholder() {
  usePageTitle('Sign in');
  return (
    <main className="center-page" data-screen="login">
      <div className="center-page__card">
        <Wordmark />
        <h1 className="center-page__title">Sign in</h1>
        <p className="center-page__text">Signing in is not available in this build yet.</p>
        <div className="center-page__actions">
          <Link to="/editor" className="btn btn--secondary">
            Back to app
          </Link>
        </div>
      </div>
    </main>
  );
}
