import { useState, type FormEvent } from 'react';
import { SignInError, SignInWaiting } from '../../../service/SignInWaiting';
import { useGitHubSignIn, type SignInResume } from '../../../service/useGitHubSignIn';

/** "Enter a Personal Access Token..." with its field, "Connect", and the sign-in with GitHub. */
export function GitHubTokenForm({ onConnect, busy, resume }: { onConnect: (token: string) => void; busy: boolean; resume?: SignInResume }) {
  const [token, setToken] = useState('');
  const signIn = useGitHubSignIn(onConnect, resume);
  const blank = token.trim() === '';

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (blank || busy) return;
    onConnect(token.trim());
    setToken('');
  };

  return (
    <div className="token-form">
      <p className="vault-text">
        Enter a Personal Access Token with <code>repo</code> scope, or use OAuth.
      </p>
      <form className="inline-form" onSubmit={submit}>
        <input
          type="password"
          className="text-input text-input--mono"
          aria-label="Personal Access Token"
          placeholder="ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
          value={token}
          autoComplete="off"
          spellCheck={false}
          onChange={(event) => setToken(event.target.value)}
        />
        <button type="submit" className="btn btn--primary btn--small" disabled={blank || busy}>
          Connect
        </button>
      </form>
      <div className="or-divider" aria-hidden="true">
        <span>or</span>
      </div>
      {signIn.waiting ? (
        <SignInWaiting onCancel={signIn.cancel} />
      ) : (
        <button type="button" className="btn btn--secondary btn-block" disabled={busy} onClick={signIn.start}>
          Sign in with GitHub
        </button>
      )}
      <SignInError message={signIn.error} />
    </div>
  );
}
