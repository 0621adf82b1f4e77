import { useState } from 'react';
import { useGitHubStore } from '../state/githubStore';
import { ScreenHeading, Section } from './controls';
import { signOutOfAccount } from './storageActions';

export function AccountSettings() {
  const username = useGitHubStore((s) => s.username);
  const avatarUrl = useGitHubStore((s) => s.avatarUrl);
  const [leaving, setLeaving] = useState(false);
  const signOut = async () => {
    setLeaving(true);
    await signOutOfAccount();
    window.location.assign('/login');
  };
  return (
    <>
      <ScreenHeading title="Account" subtitle="Manage your account settings." />
      {username && (
        <div className="settings-card settings-inline settings-account">
          {avatarUrl ? <img className="settings-avatar settings-avatar--large" src={avatarUrl} alt="" /> : <span className="settings-avatar settings-avatar--large settings-avatar--empty" aria-hidden="true" />}
          <div>
            <div className="settings-card__name">@{username}</div>
            <div className="settings-muted">Signed in via GitHub</div>
          </div>
        </div>
      )}
      <Section title="Session">
        <button type="button" className="btn btn--secondary btn--small" disabled={leaving} onClick={() => void signOut()}>
          Sign Out
        </button>
      </Section>
    </>
  );
}
