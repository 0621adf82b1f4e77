import type { Vault } from '../../state/persistedDocuments';
import type { IndexProgress } from '../fileSystemProvider';
import { ErrorCircleIcon } from '../../shell/icons';
import { VaultKindIcon } from './vaultIcons';
import { VaultSwitcher } from './VaultSwitcher';

type Kind = Vault['storageType'] | null;

/** A centred spinner, with an optional line under it. */
export function VaultSpinner({ label, children }: { label: string; children?: React.ReactNode }) {
  return (
    <main className="vault-screen" role="status" aria-live="polite" data-screen="vault-waiting">
      <div className="vault-screen__card">
        <span className="vault-spinner" aria-hidden="true" />
        {label && <p className="vault-screen__label">{label}</p>}
        {children}
      </div>
    </main>
  );
}

/** "Opening vault..." or "Connecting to GitHub...", with how many note files were read. */
export function VaultWaiting({ storageType, progress }: { storageType: Kind; progress: IndexProgress | null }) {
  const showProgress = progress !== null && progress.total > 0;
  return (
    <VaultSpinner label={storageType === 'github' ? 'Connecting to GitHub...' : 'Opening vault...'}>
      {showProgress && (
        <div className="vault-progress">
          <div
            className="vault-progress__bar"
            role="progressbar"
            aria-label="Reading notes"
            aria-valuemin={0}
            aria-valuemax={progress.total}
            aria-valuenow={progress.done}
          >
            <span style={{ width: `${Math.round((progress.done / progress.total) * 100)}%` }} />
          </div>
          <p className="vault-progress__text">
            Reading notes: {progress.done} of {progress.total}
          </p>
        </div>
      )}
    </VaultSpinner>
  );
}

interface VaultOpenErrorProps {
  vault: Vault | null;
  storageType: Kind;
  error: string;
  needsFolderAccess: boolean;
  onRetry: () => void;
  onChooseFolder: () => void;
}

/** Why the active vault could not be opened, and the ways on from there. */
export function VaultOpenError({ vault, storageType, error, needsFolderAccess, onRetry, onChooseFolder }: VaultOpenErrorProps) {
  const github = storageType === 'github';
  return (
    <main className="vault-screen" data-screen="vault-error">
      <div className="vault-screen__card" role="alert">
        <span className="error-screen__icon">
          <ErrorCircleIcon size={28} />
        </span>
        <h1 className="vault-screen__title">{github ? 'Could not connect to GitHub' : 'Could not open vault'}</h1>
        {vault && (
          <p className="vault-screen__vault">
            <VaultKindIcon storageType={vault.storageType} size={14} />
            {vault.name}
          </p>
        )}
        <p className="vault-screen__message">{error}</p>
        {!needsFolderAccess && (
          <p className="vault-screen__hint">
            {github
              ? 'Check your GitHub token and repository settings.'
              : 'The vault directory may have been moved or deleted. Try choosing a new vault in settings.'}
          </p>
        )}
        <div className="vault-screen__actions">
          {needsFolderAccess ? (
            <button type="button" className="btn btn--primary" onClick={onChooseFolder} autoFocus>
              Choose Folder Again
            </button>
          ) : (
            <button type="button" className="btn btn--primary" onClick={onRetry}>
              Try Again
            </button>
          )}
        </div>
        <div className="vault-screen__switch">
          <span>Or open another vault:</span>
          <VaultSwitcher />
        </div>
      </div>
    </main>
  );
}
