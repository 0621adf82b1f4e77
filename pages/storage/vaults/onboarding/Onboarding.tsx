import { useEffect, useState } from 'react';
import { useGitHubStore } from '../../../state/githubStore';
import { useSettingsStore } from '../../../state/settingsStore';
import { takeSignInToken } from '../../../service/signInHandoff';
import { useVaultStore } from '../vaultStore';
import { folderDisplayName, repoFullName } from '../vaultNames';
import { ConnectRepoStep } from './ConnectRepoStep';
import { DoneStep, type VaultChoice } from './DoneStep';
import { WelcomeStep } from './WelcomeStep';
import '../vaults.css';

export type OnboardingStep = 'welcome' | 'connect-repo' | 'done';
const STEPS: OnboardingStep[] = ['welcome', 'connect-repo', 'done'];

/** First start: three steps that end with the first vault in the registry. */
export function Onboarding() {
  const [step, setStep] = useState<OnboardingStep>('welcome');
  const [choice, setChoice] = useState<VaultChoice | null>(null);

  useEffect(() => {
    // The sign-in with GitHub comes back with the token; take it over once.
    if (useGitHubStore.getState().token) return;
    const token = takeSignInToken();
    if (token) useGitHubStore.getState().setToken(token);
  }, []);

  const chooseRepo = (owner: string, name: string, branch: string) => {
    const github = useGitHubStore.getState();
    github.selectRepo(owner, name);
    github.selectBranch(branch);
    const settings = useSettingsStore.getState();
    settings.setStorageType('github');
    settings.setVault(repoFullName({ owner, name }), repoFullName({ owner, name }));
    setChoice({ kind: 'github', repo: { owner, name }, branch });
    setStep('done');
  };

  const chooseFolder = (path: string) => {
    const settings = useSettingsStore.getState();
    settings.setStorageType('filesystem');
    settings.setVault(path, folderDisplayName(path));
    setChoice({ kind: 'folder', path });
    setStep('done');
  };

  const finish = () => {
    const vaults = useVaultStore.getState();
    const id =
      choice?.kind === 'folder'
        ? vaults.addVault({ name: folderDisplayName(choice.path), storageType: 'filesystem', vaultPath: choice.path })
        : vaults.addVault(
            choice?.kind === 'github'
              ? { name: repoFullName(choice.repo), storageType: 'github', githubRepo: choice.repo, githubBranch: choice.branch }
              : { name: 'My Notes', storageType: useSettingsStore.getState().storageType },
          );
    vaults.setActiveVault(id);
    useSettingsStore.getState().setOnboardingComplete();
  };

  const reached = STEPS.indexOf(step);
  return (
    <main className="onboarding" data-screen="onboarding">
      <div className="onboarding__card">
        <div className="onboarding__progress" aria-label={`Step ${reached + 1} of 3`} role="img">
          {STEPS.map((s, i) => (
            <span key={s} className={`onboarding__segment${i <= reached ? ' onboarding__segment--reached' : ''}`} />
          ))}
        </div>
        {step === 'welcome' && <WelcomeStep onNext={() => setStep('connect-repo')} />}
        {step === 'connect-repo' && <ConnectRepoStep onBack={() => setStep('welcome')} onChooseRepo={chooseRepo} onChooseFolder={chooseFolder} />}
        {step === 'done' && <DoneStep choice={choice} onOpen={finish} />}
      </div>
    </main>
  );
}
