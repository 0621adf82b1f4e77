import { useEffect, useState, type FormEvent } from 'react';
import { takeSignInToken } from '../service/signInHandoff';
import { SignInError, SignInWaiting } from '../service/SignInWaiting';
import { useGitHubSignIn } from '../service/useGitHubSignIn';
import { useGitHubStore, type GitHubRepo, type GitHubRepoRef } from '../state/githubStore';
import { useToastStore } from '../state/toastStore';
import { loadGitHubAccount } from '../storage/vaults/github/loadGitHubAccount';
import { BranchField } from '../storage/vaults/github/RepositoryList';
import { GitHubClient, normalizeApiUrl } from '../vcs/github/githubClient';
import { errorMessage, Spinner } from './controls';
import { secretStorageText } from './secretPlaces';
import { chooseGitHubRepository, disconnectGitHub, persistChoices, syncNow } from './storageActions';
import { storageBar } from './storageBar';
import { useSettledText } from './useSettledText';

const AUTH_FAILED = 'Failed to authenticate with GitHub. Check your token.';

function Avatar({ url }: { url: string | null }) {
  return url ? <img className="settings-avatar" src={url} alt="" /> : <span className="settings-avatar settings-avatar--empty" aria-hidden="true" />;
}

function ConnectForm({ error }: { error: string | null }) {
  const [open, setOpen] = useState(false);
  const [token, setToken] = useState('');
  const signIn = useGitHubSignIn((signedIn) => useGitHubStore.getState().setToken(signedIn));
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (token.trim()) useGitHubStore.getState().setToken(token.trim());
    setToken('');
  };
  return (
    <>
      <p className="settings-block__text">Store your notes in a GitHub repository for version history and cross-device access.</p>
      {signIn.waiting ? (
        <SignInWaiting onCancel={signIn.cancel} />
      ) : (
        <button type="button" className="connect-github" onClick={signIn.start}>
          <span className="connect-github__title">Connect to GitHub</span>
          <span className="connect-github__text">Authorize via OAuth to access your repositories.</span>
        </button>
      )}
      <SignInError message={signIn.error} />
      <button type="button" className="link-btn settings-link" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        {open ? 'Hide' : 'Or use a Personal Access Token'}
      </button>
      {open && (
        <form className="settings-inline" onSubmit={submit}>
          <input
            type="password"
            className="settings-input settings-input--mono"
            aria-label="Personal Access Token"
            placeholder="ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            autoComplete="off"
            spellCheck={false}
            value={token}
            onChange={(event) => setToken(event.target.value)}
          />
          <button type="submit" className="btn btn--primary btn--small">
            Connect
          </button>
        </form>
      )}
      {open && <p className="settings-field__help">{secretStorageText('Tokens')}</p>}
      {error && (
        <p className="settings-field__error" role="alert">
          {error}
        </p>
      )}
    </>
  );
}

function StorageBar({ repo }: { repo: GitHubRepoRef }) {
  const token = useGitHubStore((s) => s.token);
  const apiBaseUrl = useGitHubStore((s) => s.apiBaseUrl);
  const [sizeKb, setSizeKb] = useState<number | null>(null);
  useEffect(() => {
    if (!token) return;
    let alive = true;
    setSizeKb(null);
    (async () => {
      const client = new GitHubClient(token, normalizeApiUrl(apiBaseUrl), repo.owner, repo.name);
      const info = await client.repoRequest<{ size?: number }>('GET', '');
      if (alive && typeof info.size === 'number') setSizeKb(info.size);
    })().catch((error: unknown) => console.error('Failed to read the repository size:', error));
    return () => {
      alive = false;
    };
  }, [token, apiBaseUrl, repo.owner, repo.name]);
  if (sizeKb === null) return null;
  const bar = storageBar(sizeKb);
  return (
    <div className="storage-bar">
      <div className="storage-bar__row">
        <span>Storage</span>
        <span>{bar.label}</span>
      </div>
      <div className="storage-bar__track" role="progressbar" aria-label="Repository size" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(bar.percent)}>
        <span className={`storage-bar__fill storage-bar__fill--${bar.level}`} style={{ width: `${bar.percent}%` }} />
      </div>
      {bar.warn && <p className="storage-bar__warning">Your vault is getting large. Consider removing unused attachments.</p>}
    </div>
  );
}

function ActiveRepository({ repo, branch, onDisconnect, busy }: { repo: GitHubRepoRef; branch: string; onDisconnect: () => void; busy: boolean }) {
  const avatarUrl = useGitHubStore((s) => s.avatarUrl);
  const [syncing, setSyncing] = useState(false);
  const sync = async () => {
    setSyncing(true);
    try {
      await syncNow();
    } catch (error) {
      useToastStore.getState().addToast(errorMessage(error, 'Failed to sync with GitHub'), 'error');
    } finally {
      setSyncing(false);
    }
  };
  return (
    <>
      <p className="settings-block__text">Notes are synced to a GitHub repository.</p>
      <div className="settings-card">
        <div className="settings-inline">
          <Avatar url={avatarUrl} />
          <span className="settings-card__name">
            {repo.owner}/{repo.name}
          </span>
          <span className="status-dot" aria-hidden="true" />
          <span className="settings-muted">Active</span>
        </div>
        <p className="settings-muted">
          Branch: <code>{branch}</code>
        </p>
        <StorageBar repo={repo} />
        <div className="settings-actions">
          <button type="button" className="btn btn--secondary btn--small" disabled={syncing || busy} onClick={() => void sync()}>
            {syncing ? 'Syncing...' : 'Sync Now'}
          </button>
          <button type="button" className="btn btn--ghost btn--small" disabled={busy} onClick={onDisconnect}>
            Disconnect
          </button>
        </div>
      </div>
    </>
  );
}

/** The user's repositories, each a toggle button; the chosen one is pressed. */
function RepoChoices({ repos, chosen, onChoose }: { repos: GitHubRepo[]; chosen: GitHubRepoRef | null; onChoose: (repo: GitHubRepoRef) => void }) {
  if (repos.length === 0) return <p className="settings-muted">No repositories found.</p>;
  return (
    <ul className="repo-list settings-repos" aria-label="Repositories">
      {repos.map((repo) => {
        const isChosen = chosen?.owner === repo.owner && chosen.name === repo.name;
        return (
          <li key={`${repo.owner}/${repo.name}`}>
            <button
              type="button"
              aria-pressed={isChosen}
              className={`repo-list__item${isChosen ? ' repo-list__item--selected' : ''}`}
              onClick={() => onChoose({ owner: repo.owner, name: repo.name })}
            >
              <span className="repo-list__name">
                <span className="repo-list__owner">{repo.owner}/</span>
                {repo.name}
              </span>
              {repo.private && <span className="badge">private</span>}
            </button>
          </li>
        );
      })}
    </ul>
  );
}

function ChooseRepository({ loading, error, onDisconnect, busy, setBusy }: { loading: boolean; error: string | null; onDisconnect: () => void; busy: boolean; setBusy: (on: boolean) => void }) {
  const { username, avatarUrl, repos, selectedRepo, selectedBranch } = useGitHubStore();
  const [chosen, setChosen] = useState<GitHubRepoRef | null>(selectedRepo);
  const [branch, setBranch] = useState(selectedBranch);
  const use = async () => {
    if (!chosen) return;
    setBusy(true);
    try {
      await chooseGitHubRepository(chosen, branch);
      await persistChoices();
      window.location.assign('/editor');
    } catch (error) {
      setBusy(false);
      useToastStore.getState().addToast(errorMessage(error, 'Could not switch to this repository'), 'error');
    }
  };
  return (
    <>
      <p className="settings-block__text">Select a repository to store your notes.</p>
      {loading ? (
        <div className="settings-loading" role="status">
          <Spinner /> Loading repositories...
        </div>
      ) : (
        <>
          {username && (
            <div className="settings-inline">
              <Avatar url={avatarUrl} />
              <span>{username}</span>
            </div>
          )}
          {error && (
            <p className="settings-field__error" role="alert">
              {error}
            </p>
          )}
          <RepoChoices repos={repos} chosen={chosen} onChoose={setChosen} />
          {chosen && (
            <div className="settings-inline settings-inline--end">
              <BranchField id="settings-branch" value={branch} onChange={setBranch} />
              <button type="button" className="btn btn--primary btn--small" disabled={busy} onClick={() => void use()}>
                Use This Repository
              </button>
            </div>
          )}
        </>
      )}
      <div className="settings-actions">
        <button type="button" className="btn btn--ghost btn--small" disabled={busy} onClick={onDisconnect}>
          Disconnect
        </button>
      </div>
    </>
  );
}

function ApiAddressField() {
  const stored = useGitHubStore((s) => s.apiBaseUrl);
  const [problem, setProblem] = useState<string | null>(null);
  const field = useSettledText(stored, (text) => {
    try {
      useGitHubStore.getState().setApiBaseUrl(normalizeApiUrl(text));
      setProblem(null);
    } catch (error) {
      setProblem(errorMessage(error, 'Not a valid address'));
    }
  });
  return (
    <div className="settings-field settings-field--spaced">
      <label className="settings-field__label" htmlFor="github-api-address">
        GitHub API address
      </label>
      <input
        id="github-api-address"
        className="settings-input settings-input--mono"
        placeholder="https://api.github.com"
        spellCheck={false}
        autoComplete="off"
        value={field.draft}
        onChange={(event) => field.change(event.target.value)}
        onBlur={field.settle}
      />
      {problem ? (
        <p className="settings-field__error" role="alert">
          {problem}
        </p>
      ) : (
        <p className="settings-field__help">For GitHub Enterprise, your server&apos;s API address; leave as it is for github.com.</p>
      )}
    </div>
  );
}

/** The GitHub part of the storage screen: connect, choose a repository, or the one in use. */
export function GitHubSection({ active }: { active: { repo: GitHubRepoRef; branch: string } | null }) {
  const token = useGitHubStore((s) => s.token);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const handed = takeSignInToken();
    if (handed) useGitHubStore.getState().setToken(handed);
  }, []);

  useEffect(() => {
    // Keyed on the token alone: the load itself stores the user name, and a re-run for that
    // would cut this one off before it clears the loading state.
    if (!token || useGitHubStore.getState().username) return;
    let alive = true;
    setLoading(true);
    setError(null);
    loadGitHubAccount(token)
      .catch(() => {
        if (!alive) return;
        // A token GitHub refuses is not kept: the form asks for another.
        useGitHubStore.getState().setToken(null);
        setError(AUTH_FAILED);
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [token]);

  const disconnect = async () => {
    setBusy(true);
    try {
      await disconnectGitHub();
      setError(null);
    } catch (err) {
      useToastStore.getState().addToast(errorMessage(err, 'Failed to disconnect'), 'error');
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="settings-block" aria-labelledby="github-title">
      <h2 id="github-title" className="settings-block__title">
        GitHub
      </h2>
      {!token ? (
        <ConnectForm error={error} />
      ) : active ? (
        <ActiveRepository repo={active.repo} branch={active.branch} busy={busy} onDisconnect={() => void disconnect()} />
      ) : (
        <ChooseRepository loading={loading} error={error} busy={busy} setBusy={setBusy} onDisconnect={() => void disconnect()} />
      )}
      <ApiAddressField />
    </section>
  );
}
