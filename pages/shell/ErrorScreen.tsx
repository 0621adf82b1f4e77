import { ErrorCircleIcon } from './icons';

export const FALLBACK_ERROR_MESSAGE = 'An unexpected error occurred.';

export function errorMessageOf(error: unknown): string {
  if (error instanceof Error && error.message.trim()) return error.message;
  if (typeof error === 'string' && error.trim()) return error;
  return FALLBACK_ERROR_MESSAGE;
}

/** Shown in place of a screen that failed while drawing. */
export function ErrorScreen({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  return (
    <main className="error-screen" role="alert">
      <div className="error-screen__card">
        <span className="error-screen__icon">
          <ErrorCircleIcon size={28} />
        </span>
        <h1 className="error-screen__title">Something went wrong</h1>
        <p className="error-screen__message">{errorMessageOf(error)}</p>
        <button type="button" className="btn btn--primary" onClick={onRetry}>
          Try Again
        </button>
      </div>
    </main>
  );
}
