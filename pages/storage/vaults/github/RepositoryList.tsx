import type { GitHubRepo, GitHubRepoRef } from '../../../state/githubStore';
import { LockClosedIcon } from '../vaultIcons';

export interface RepositoryListProps {
  repos: GitHubRepo[];
  selected: GitHubRepoRef | null;
  onSelect: (repo: GitHubRepo) => void;
  loading: boolean;
  /** Shown beside the spinner while loading. */
  loadingText: string;
  /** Shown instead of the rows when the list is empty. */
  emptyText: string;
  onRefresh: () => void;
}

const sameRepo = (a: GitHubRepoRef | null, b: GitHubRepoRef) => a !== null && a.owner === b.owner && a.name === b.name;

/** The user's repositories to choose from: owner in monospace, name, and a badge for private ones. */
export function RepositoryList({ repos, selected, onSelect, loading, loadingText, emptyText, onRefresh }: RepositoryListProps) {
  if (loading) {
    return (
      <div className="repo-list__status" role="status">
        <span className="vault-spinner vault-spinner--small" aria-hidden="true" />
        {loadingText}
      </div>
    );
  }
  if (repos.length === 0) {
    return (
      <div className="repo-list__empty">
        <p>{emptyText}</p>
        <button type="button" className="link-btn" onClick={onRefresh}>
          or refresh to load existing repos
        </button>
      </div>
    );
  }
  return (
    <ul className="repo-list" aria-label="Repositories">
      {repos.map((repo) => {
        const isSelected = sameRepo(selected, repo);
        return (
          <li key={`${repo.owner}/${repo.name}`}>
            <button
              type="button"
              aria-pressed={isSelected}
              className={`repo-list__item${isSelected ? ' repo-list__item--selected' : ''}`}
              onClick={() => onSelect(repo)}
            >
              <span className="repo-list__name">
                <span className="repo-list__owner">{repo.owner}/</span>
                {repo.name}
              </span>
              {repo.private && (
                <span className="badge">
                  <LockClosedIcon size={11} />
                  private
                </span>
              )}
            </button>
          </li>
        );
      })}
    </ul>
  );
}

/** The branch of the selected repository; blank means "main". */
export function BranchField({ value, onChange, id }: { value: string; onChange: (value: string) => void; id: string }) {
  return (
    <div className="field">
      <label className="field__label" htmlFor={id}>
        Branch
      </label>
      <input
        id={id}
        className="text-input text-input--mono"
        placeholder="main"
        value={value}
        spellCheck={false}
        autoComplete="off"
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
