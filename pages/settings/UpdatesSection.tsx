import { useEffect, useState } from 'react';
import { hostInvoke } from '../bridge/hostInvoke';
import { checkForUpdate, installUpdate, relaunch, type UpdateProgress, type UpdateStatus } from '../bridge/updater';
import { errorMessage } from './controls';

function progressText(progress: UpdateProgress | null): string {
  if (!progress || !progress.total) return '';
  return ` ${Math.min(100, Math.round((progress.downloaded / progress.total) * 100))}%`;
}

/** "Updates" (desktop only): check, install the version shown, and restart into it. */
export function UpdatesSection() {
  const [version, setVersion] = useState('');
  const [state, setState] = useState<UpdateStatus>({ status: 'idle' });
  const [progress, setProgress] = useState<UpdateProgress | null>(null);

  useEffect(() => {
    let alive = true;
    hostInvoke('app.info', {})
      .then((info) => alive && setVersion(info.version))
      .catch((error: unknown) => console.error('Failed to read the app version:', error));
    return () => {
      alive = false;
    };
  }, []);

  const busy = state.status === 'checking' || state.status === 'downloading';

  const check = async () => {
    setState({ status: 'checking' });
    setState(await checkForUpdate());
  };

  const install = async (shown: string) => {
    setProgress(null);
    setState({ status: 'downloading' });
    setState(await installUpdate(shown, setProgress));
  };

  const restart = async () => {
    try {
      await relaunch();
    } catch (error) {
      setState({ status: 'error', error: errorMessage(error, 'Failed to restart the app') });
    }
  };

  return (
    <section className="settings-block" aria-labelledby="settings-updates-title">
      <h2 id="settings-updates-title" className="settings-block__title">
        Updates
      </h2>
      <p className="settings-block__text">Current version: v{version}</p>
      <div className="settings-actions">
        <button type="button" className="btn btn--secondary btn--small" disabled={busy} onClick={() => void check()}>
          {state.status === 'checking' ? 'Checking...' : 'Check for Updates'}
        </button>
        {state.status === 'available' && (
          <button type="button" className="btn btn--primary btn--small" onClick={() => void install(state.version)}>
            Install v{state.version}
          </button>
        )}
        {state.status === 'installed' && (
          <button type="button" className="btn btn--primary btn--small" onClick={() => void restart()}>
            Restart Now
          </button>
        )}
      </div>
      <p className={`settings-status${state.status === 'error' ? ' settings-status--error' : ''}`} role="status">
        {state.status === 'up-to-date' && "You're on the latest version."}
        {state.status === 'downloading' && `Downloading and installing update...${progressText(progress)}`}
        {state.status === 'installed' && 'Update installed. Restart the app to apply.'}
        {state.status === 'error' && state.error}
      </p>
    </section>
  );
}
