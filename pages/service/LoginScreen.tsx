import { useEffect, useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router';
import { isDesktop } from '../bridge/platform';
import { usePageTitle } from '../shell/usePageTitle';
import { useGitHubStore } from '../state/githubStore';
import { takeSignInToken } from './signInHandoff';
import { SignInError, SignInWaiting } from './SignInWaiting';
import { useGitHubSignIn } from './useGitHubSignIn';
import './service.css';

function TokenForm({ onToken }: { onToken: (token: string) => void }) {
  const [token, setToken] = useState('');
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (token.trim()) onToken(token.trim());
  };
  return (
    <form className="login__token" onSubmit={submit}>
      <label className="login__token-label" htmlFor="login-token">
        Or paste a GitHub personal access token
      </label>
      <div className="login__token-row">
        <input
          id="login-token"
          type="password"
          className="text-input text-input--mono"
          placeholder="ghp_…"
          autoComplete="off"
          spellCheck={false}
          value={token}
          onChange={(event) => setToken(event.target.value)}
        />
        <button type="submit" className="btn btn--secondary" disabled={!token.trim()}>
          Connect
        </button>
      </div>
    </form>
  );
}

/** "/login": the sign-in with GitHub, and where it comes back with the token. */
export default function LoginScreen() {
  usePageTitle('Sign in');
  const navigate = useNavigate();

  const accept = (token: string) => {
    useGitHubStore.getState().setToken(token);
    navigate('/editor', { replace: true });
  };

  const signIn = useGitHubSignIn(accept);

  useEffect(() => {
    const token = takeSignInToken();
    if (token) accept(token);
    // Runs once, when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <main className="center-page" data-screen="login">
      <div className="login">
        <div className="login__brand">
          <p className="login__name">Scrivlo</p>
          <p className="login__tagline">AI-first markdown notes</p>
        </div>
        <section className="login__card" aria-labelledby="login-heading">
          <h1 id="login-heading" className="login__heading">
            Sign in
          </h1>
          <p className="login__text">Connect your GitHub account to sync your notes to a repository.</p>
          {signIn.waiting ? (
            <SignInWaiting onCancel={signIn.cancel} />
          ) : (
            <button type="button" className="btn btn--primary btn-block login__github" onClick={signIn.start}>
              <GitHubMark />
              Continue with GitHub
            </button>
          )}
          <SignInError message={signIn.error} />
          {isDesktop() && <TokenForm onToken={accept} />}
        </section>
      </div>
    </main>
  );
}

function GitHubMark() {
  return (
    <svg width="18" height="18" viewBox="0 0 16 16" fill="currentColor" aria-hidden="true">
      <path d="M8 0C3.58 0 0 3.58 0 8c0 3.54 2.29 6.53 5.47 7.59.4.07.55-.17.55-.38v-1.34c-2.23.49-2.7-1.07-2.7-1.07-.36-.92-.89-1.17-.89-1.17-.73-.5.05-.49.05-.49.8.06 1.23.83 1.23.83.72 1.22 1.87.87 2.33.66.07-.52.28-.87.5-1.07-1.78-.2-3.65-.89-3.65-3.95 0-.87.31-1.59.82-2.15-.08-.2-.36-1.02.08-2.12 0 0 .67-.21 2.2.82a7.6 7.6 0 0 1 4 0c1.53-1.04 2.2-.82 2.2-.82.44 1.1.16 1.92.08 2.12.51.56.82 1.27.82 2.15 0 3.07-1.87 3.75-3.65 3.95.29.25.54.73.54 1.48v2.2c0 .21.15.46.55.38A8.01 8.01 0 0 0 16 8c0-4.42-3.58-8-8-8Z" />
    </svg>
  );
}
