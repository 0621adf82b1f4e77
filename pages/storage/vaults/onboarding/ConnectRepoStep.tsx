import { useEffect, useRef, useState } from 'react';
import { getPlatformFsAdapter, isFolderPickerAvailable } from '../../../bridge/platformFs';
import { useGitHubStore, type GitHubRepo, type GitHubRepoRef } from '../../../state/githubStore';
import { CreateRepoBox } from '../github/CreateRepoBox';
import { createGitHubRepo } from '../github/githubApi';
import { GitHubTokenForm } from '../github/GitHubTokenForm';
import { loadGitHubAccount } from '../github/loadGitHubAccount';
import { BranchField, RepositoryList } from '../github/RepositoryList';
import { FolderOutlineIcon } from '../vaultIcons';
import { branchOrMain } from '../vaultNames';

export const LOAD_REPOS_FAILED = 'Failed to load repositories.';
export const CREATE_REPO_FAILED = 'Failed to create repository. The name may already be taken.';

interface ConnectRepoStepProps {
  onBack: () => void;
  onChooseRepo: (owner: string, name: string, branch: string) => void;
  onChooseFolder: (path: string) => void;
}

export function ConnectRepoStep({ onBack, onChooseRepo, onChooseFolder }: ConnectRepoStepProps) {
  const token = useGitHubStore((s) => s.token);
  const repos = useGitHubStore((s) => s.repos);
  const [loading, setLoading] = useState(false);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [selected, setSelected] = useState<GitHubRepoRef | null>(null);
  const [branch, setBranch] = useState('main');
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const load = async (withToken: string) => {
    setLoading(true);
    setError(null);
    try {
      await loadGitHubAccount(withToken);
    } catch (failure) {
      console.error('Failed to load repositories:', failure);
      if (alive.current) setError(LOAD_REPOS_FAILED);
    } finally {
      if (alive.current) setLoading(false);
    }
  };

  useEffect(() => {
    // Loaded when the step is entered with a token and an empty list.
    const { token: current, repos: known } = useGitHubStore.getState();
    if (current && known.length === 0) void load(current);
  }, []);

  const connect = (newToken: string) => {
    useGitHubStore.getState().setToken(newToken);
    void load(newToken);
  };

  const useDifferentToken = () => {
    useGitHubStore.getState().setToken(null);
    setError(null);
  };

  const create = async (name: string): Promise<boolean> => {
    if (!token) return false;
    setCreating(true);
    setError(null);
    try {
      const repo = await createGitHubRepo(token, name);
      const made: GitHubRepo = { ...repo, private: true };
      const list = useGitHubStore.getState().repos.filter((r) => !(r.owner === made.owner && r.name === made.name));
      useGitHubStore.getState().setRepos([made, ...list]);
      if (alive.current) setSelected({ owner: made.owner, name: made.name });
      return true;
    } catch (failure) {
      console.error('Failed to create repository:', failure);
      if (alive.current) setError(CREATE_REPO_FAILED);
      return false;
    } finally {
      if (alive.current) setCreating(false);
    }
  };

  const pickFolder = async () => {
    const path = await getPlatformFsAdapter().showDirectoryPicker();
    if (path) onChooseFolder(path);
  };

  return (
    <section className="onboarding__step">
      <h1 className="onboarding__title">Connect a repository</h1>
      <p className="vault-text">Choose an existing repo or create a new one on GitHub.</p>
      {error && (
        <div className="vault-error" role="alert">
          {error}
          {token && error === LOAD_REPOS_FAILED && (
            <button type="button" className="link-btn" onClick={useDifferentToken}>
              Use a different token
            </button>
          )}
        </div>
      )}
      {token ? (
        <>
          <CreateRepoBox creating={creating} onCreate={create} />
          <RepositoryList
            repos={repos}
            selected={selected}
            onSelect={(repo) => setSelected({ owner: repo.owner, name: repo.name })}
            loading={loading}
            loadingText="Loading repositories"
            emptyText="No repositories yet. Create one above to get started!"
            onRefresh={() => void load(token)}
          />
          {selected && <BranchField id="onboarding-branch" value={branch} onChange={setBranch} />}
        </>
      ) : (
        <GitHubTokenForm onConnect={connect} busy={loading} />
      )}
      {isFolderPickerAvailable() && (
        <button type="button" className="folder-choice" onClick={() => void pickFolder()}>
          <FolderOutlineIcon size={18} />
          <span>
            <span className="folder-choice__title">Use a local folder instead</span>
            <span className="folder-choice__text">Keep your notes as markdown files in a folder on this computer.</span>
          </span>
        </button>
      )}
      <div className="step-actions">
        <button type="button" className="btn btn--ghost" onClick={onBack}>
          Back
        </button>
        <button
          type="button"
          className="btn btn--primary"
          disabled={!selected}
          onClick={() => selected && onChooseRepo(selected.owner, selected.name, branchOrMain(branch))}
        >
          Use This Repository
        </button>
      </div>
    </section>
  );
}
