import { useEffect, useRef, useState, type FormEvent } from 'react';
import { getPlatformFsAdapter, isFolderPickerAvailable } from '../../bridge/platformFs';
import { useGitHubStore, type GitHubRepoRef } from '../../state/githubStore';
import { takeSignInToken } from '../../service/signInHandoff';
import { clearSignInResume } from '../../service/useGitHubSignIn';
import { Modal } from '../../shell/Modal';
import { GitHubTokenForm } from './github/GitHubTokenForm';
import { loadGitHubAccount } from './github/loadGitHubAccount';
import { BranchField, RepositoryList } from './github/RepositoryList';
import { FolderOutlineIcon, GitHubMarkIcon } from './vaultIcons';
import { useVaultStore, type VaultFields } from './vaultStore';
import { branchOrMain, folderDisplayName, repoFullName } from './vaultNames';
import './vaults.css';

export const GITHUB_AUTH_FAILED = 'Failed to authenticate with GitHub. Check your token.';

type Step = 'choose' | 'github-auth' | 'repository' | 'name';

/** Adds a GitHub repository or a local folder to the registry and makes it the active vault. */
export function AddVaultDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Modal open={open} onClose={onClose} title="Add Vault" width="md" className="add-vault">
      <AddVaultSteps onDone={onClose} />
    </Modal>
  );
}

// Unmounted while the dialog is closed, so every opening starts again at the first step.
function AddVaultSteps({ onDone }: { onDone: () => void }) {
  const username = useGitHubStore((s) => s.username);
  const repos = useGitHubStore((s) => s.repos);
  const [step, setStep] = useState<Step>('choose');
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [selected, setSelected] = useState<GitHubRepoRef | null>(null);
  const [branch, setBranch] = useState('main');
  const [pending, setPending] = useState<VaultFields | null>(null);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  /** Loads the user and the repositories; true when that worked. */
  const load = async (token: string): Promise<boolean> => {
    setLoading(true);
    setError(null);
    try {
      await loadGitHubAccount(token);
      return true;
    } catch (failure) {
      console.error('Failed to load repositories:', failure);
      if (alive.current) setError(GITHUB_AUTH_FAILED);
      return false;
    } finally {
      if (alive.current) setLoading(false);
    }
  };

  const goTo = (next: Step) => {
    setError(null);
    setStep(next);
  };

  const chooseGitHub = async () => {
    const { token, username: known } = useGitHubStore.getState();
    if (!token || !known) return goTo('github-auth');
    if ((await load(token)) && alive.current) setStep((s) => (s === 'choose' ? 'repository' : s));
  };

  const chooseFolder = async () => {
    const path = await getPlatformFsAdapter().showDirectoryPicker();
    if (!path || !alive.current) return;
    setPending({ name: folderDisplayName(path), storageType: 'filesystem', vaultPath: path });
    goTo('name');
  };

  const connect = async (token: string) => {
    useGitHubStore.getState().setToken(token);
    if ((await load(token)) && alive.current) setStep((s) => (s === 'github-auth' || s === 'choose' ? 'repository' : s));
  };

  useEffect(() => {
    // Back from the sign-in with GitHub that this dialog started: carry on with its token.
    clearSignInResume();
    const token = takeSignInToken();
    if (token) void connect(token);
    // Once, when the dialog opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    // The repository step loads the list itself when it is entered without one.
    if (step !== 'repository') return;
    const { token, repos: known } = useGitHubStore.getState();
    if (token && known.length === 0) void load(token);
  }, [step]);

  const next = () => {
    if (!selected) return;
    const githubBranch = branchOrMain(branch);
    setPending({ name: repoFullName(selected), storageType: 'github', githubRepo: selected, githubBranch });
    goTo('name');
  };

  const add = (name: string) => {
    if (!pending) return;
    const vaults = useVaultStore.getState();
    const id = vaults.addVault({ ...pending, name });
    vaults.setActiveVault(id);
    onDone();
  };

  return (
    <div className="add-vault__body" data-step={step}>
      {error && (
        <div className="vault-error" role="alert">
          {error}
        </div>
      )}
      {step === 'choose' && (
        <div className="choice-cards">
          <button type="button" className="choice-card" disabled={loading} onClick={() => void chooseGitHub()}>
            <span className="choice-card__icon">
              {loading ? <span className="vault-spinner vault-spinner--small" aria-hidden="true" /> : <GitHubMarkIcon size={22} />}
            </span>
            <span className="choice-card__title">GitHub Repository</span>
            <span className="choice-card__text">Connect a repo to browse its markdown files.</span>
          </button>
          {isFolderPickerAvailable() && (
            <button type="button" className="choice-card" disabled={loading} onClick={() => void chooseFolder()}>
              <span className="choice-card__icon">
                <FolderOutlineIcon size={22} />
              </span>
              <span className="choice-card__title">Local Folder</span>
              <span className="choice-card__text">Choose a folder on your computer.</span>
            </button>
          )}
        </div>
      )}
      {step === 'github-auth' && (
        <>
          {loading ? (
            <div className="repo-list__status" role="status">
              <span className="vault-spinner vault-spinner--small" aria-hidden="true" />
              Loading repositories...
            </div>
          ) : (
            <GitHubTokenForm onConnect={(token) => void connect(token)} busy={loading} resume="add-vault" />
          )}
          <div className="step-actions">
            <button type="button" className="btn btn--ghost" onClick={() => goTo('choose')}>
              Back
            </button>
          </div>
        </>
      )}
      {step === 'repository' && (
        <>
          <p className="vault-text">
            Choose a repository to add as a vault.{username ? ` Signed in as ${username}.` : ''}
          </p>
          <RepositoryList
            repos={repos}
            selected={selected}
            onSelect={(repo) => setSelected({ owner: repo.owner, name: repo.name })}
            loading={loading}
            loadingText="Loading repositories..."
            emptyText="No repositories yet."
            onRefresh={() => {
              const token = useGitHubStore.getState().token;
              if (token) void load(token);
            }}
          />
          {selected && <BranchField id="add-vault-branch" value={branch} onChange={setBranch} />}
          <div className="step-actions">
            <button type="button" className="btn btn--ghost" onClick={() => goTo('choose')}>
              Back
            </button>
            <button type="button" className="btn btn--primary" disabled={!selected} onClick={next}>
              Next
            </button>
          </div>
        </>
      )}
      {step === 'name' && pending && <NameStep pending={pending} onBack={() => goTo('choose')} onAdd={add} />}
    </div>
  );
}

function NameStep({ pending, onBack, onAdd }: { pending: VaultFields; onBack: () => void; onAdd: (name: string) => void }) {
  const [name, setName] = useState(pending.name);
  const blank = name.trim() === '';
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!blank) onAdd(name.trim());
  };
  return (
    <form onSubmit={submit}>
      <label className="vault-text" htmlFor="add-vault-name">
        Give this vault a display name.
      </label>
      <input
        id="add-vault-name"
        className="text-input"
        placeholder="e.g. My Notes, ProjectX Docs"
        value={name}
        autoFocus
        autoComplete="off"
        onChange={(event) => setName(event.target.value)}
      />
      <p className="vault-detail">
        {pending.githubRepo ? (
          <>
            Repository: <code>{repoFullName(pending.githubRepo)}</code> ({branchOrMain(pending.githubBranch)})
          </>
        ) : (
          <>
            Folder: <code>{pending.vaultPath}</code>
          </>
        )}
      </p>
      <div className="step-actions">
        <button type="button" className="btn btn--ghost" onClick={onBack}>
          Back
        </button>
        <button type="submit" className="btn btn--primary" disabled={blank}>
          Add Vault
        </button>
      </div>
    </form>
  );
}
