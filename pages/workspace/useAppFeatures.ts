import type { MainScreenFeatures } from './main/features';
import { mergeFeatures } from './main/mergeFeatures';
import { usePinLockFeature } from './lock/usePinLockFeature';

/**
 * Every feature that plugs into the main screen, each a hook returning what it lends. Hooks are
 * called in this fixed order on every render, so the list never changes at run time.
 */
const FEATURE_HOOKS: ReadonlyArray<() => MainScreenFeatures> = [usePinLockFeature];

export function useAppFeatures(): MainScreenFeatures {
  return mergeFeatures(FEATURE_HOOKS.map((useFeature) => useFeature()));
}
