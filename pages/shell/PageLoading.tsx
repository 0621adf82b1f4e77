/** Shown while a screen's code loads; the spinner only appears if loading takes a moment. */
export function PageLoading() {
  return (
    <div className="page-loading" role="status" aria-label="Loading">
      <span className="page-loading__spinner" />
    </div>
  );
}
