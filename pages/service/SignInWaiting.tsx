import './service.css';

/** Shown while the system browser is out for the sign-in with GitHub. */
export function SignInWaiting({ onCancel }: { onCancel: () => void }) {
  return (
    <div className="sign-in-waiting" role="status">
      <span className="sign-in-waiting__spinner" aria-hidden="true" />
      <div className="sign-in-waiting__text">
        <p className="sign-in-waiting__title">Waiting for GitHub sign-in…</p>
        <p className="sign-in-waiting__hint">Continue in your browser, then return to Scrivlo.</p>
      </div>
      <button type="button" className="btn btn--secondary btn--small" onClick={onCancel}>
        Cancel
      </button>
    </div>
  );
}

export function SignInError({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <p className="sign-in-error" role="alert">
      {message}
    </p>
  );
}
