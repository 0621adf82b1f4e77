import type { MainScreenFeatures } from '../workspace/main/features';
import { signOutEverywhere } from './signOut';

const FEATURES: MainScreenFeatures = {
  sidebar: { onSignOut: () => void signOutEverywhere() },
};

/** The sidebar's "Sign out". */
export function useServiceFeature(): MainScreenFeatures {
  return FEATURES;
}
