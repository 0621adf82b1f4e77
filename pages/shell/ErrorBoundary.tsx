import { Component, type ErrorInfo, type ReactNode } from 'react';
import { ErrorScreen } from './ErrorScreen';
import { retryFailedPages } from './lazyPage';

interface Props {
  children: ReactNode;
  /** A change of this value (e.g. the path after a navigation) clears a shown error. */
  resetKey?: unknown;
}

interface State {
  error: unknown;
  failed: boolean;
}

/** Replaces a screen that throws while drawing with the error screen; "Try Again" draws it anew. */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('Failed to render screen:', error, info.componentStack);
  }

  componentDidUpdate(prev: Props): void {
    if (this.state.failed && prev.resetKey !== this.props.resetKey) this.retry();
  }

  private retry = () => {
    retryFailedPages();
    this.setState({ error: null, failed: false });
  };

  render() {
    if (this.state.failed) return <ErrorScreen error={this.state.error} onRetry={this.retry} />;
    return this.props.children;
  }
}
