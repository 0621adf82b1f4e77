import { createElement } from 'react';
import type { MainScreenFeatures } from '../workspace/main/features';
import { SignInResume } from './SignInResume';
import { signOutEverywhere } from './signOut';

const FEATURES: MainScreenFeatures = {
  sidebar: { onSignOut: () => void signOutEverywhere() },
  overlays: createElement(SignInResume),
};

/** The sidebar's "Sign out", and the Add Vault dialog coming back from its sign-in. */
export function useServiceFeature(): MainScreenFeatures {
  return FEATURES;
}
