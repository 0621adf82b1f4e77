import { useGitHubStore } from '../../../state/githubStore';
import { ArrowRightIcon } from '../../../shell/icons';

export function WelcomeStep({ onNext }: { onNext: () => void }) {
  const username = useGitHubStore((s) => s.username);
  const avatarUrl = useGitHubStore((s) => s.avatarUrl);
  return (
    <section className="onboarding__step onboarding__step--center">
      {avatarUrl && <img className="onboarding__avatar" src={avatarUrl} alt="" width={64} height={64} />}
      <h1 className="onboarding__title">{username ? `Welcome, @${username}!` : 'Welcome!'}</h1>
      <p className="onboarding__lead">Let's set up your notes repository.</p>
      <p className="vault-text">Scrivlo stores your notes as markdown files in a GitHub repository. You own them forever.</p>
      <button type="button" className="btn btn--primary btn--large onboarding__cta" onClick={onNext} autoFocus>
        Get Started
        <ArrowRightIcon size={18} />
      </button>
    </section>
  );
}
