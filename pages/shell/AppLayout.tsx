import { Suspense } from 'react';
import { Outlet, useLocation, useRouteError } from 'react-router';
import { ErrorBoundary } from './ErrorBoundary';
import { ErrorScreen } from './ErrorScreen';
import { PageLoading } from './PageLoading';
import { ToastStack } from './ToastStack';

/** Frame of every route: the screen inside an error boundary, and the page's toasts. */
export function AppLayout() {
  const { pathname } = useLocation();
  return (
    <>
      <ErrorBoundary resetKey={pathname}>
        <Suspense fallback={<PageLoading />}>
          <Outlet />
        </Suspense>
      </ErrorBoundary>
      <ToastStack />
    </>
  );
}

/** Last resort when the frame itself fails: the same error screen; trying again reloads. */
export function RootErrorScreen() {
  const error = useRouteError();
  return <ErrorScreen error={error} onRetry={() => window.location.reload()} />;
}
