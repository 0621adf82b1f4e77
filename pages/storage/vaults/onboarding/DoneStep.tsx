import type { GitHubRepoRef } from '../../../state/githubStore';
import { CheckIcon } from '../../../shell/icons';
import { repoFullName } from '../vaultNames';

export type VaultChoice = { kind: 'github'; repo: GitHubRepoRef; branch: string } | { kind: 'folder'; path: string };

export function DoneStep({ choice, onOpen }: { choice: VaultChoice | null; onOpen: () => void }) {
  const isFolder = choice?.kind === 'folder';
  return (
    <section className="onboarding__step onboarding__step--center">
      <span className="onboarding__done-icon">
        <CheckIcon size={28} />
      </span>
      <h1 className="onboarding__title">You're all set!</h1>
      <div className="vault-box vault-box--summary">
        <span className="vault-box__label">{isFolder ? 'Folder' : 'Repository'}</span>
        <span className="vault-box__value">{choice?.kind === 'folder' ? choice.path : choice ? repoFullName(choice.repo) : 'My Notes'}</span>
      </div>
      <button type="button" className="btn btn--primary btn--large onboarding__cta" onClick={onOpen} autoFocus>
        Open My Notes
      </button>
    </section>
  );
}
