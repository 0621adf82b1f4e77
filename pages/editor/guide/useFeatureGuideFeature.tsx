import type { MainScreenFeatures } from '../../workspace/main/features';
import { FeatureGuide } from './FeatureGuide';
import { FeatureGuideButton } from './FeatureGuideButton';

const FEATURES: MainScreenFeatures = {
  editor: { slots: { featureGuideButton: <FeatureGuideButton /> } },
  overlays: <FeatureGuide />,
};

/** The feature guide: its "?" button and the dialog (F1 is bound by the main screen). */
export function useFeatureGuideFeature(): MainScreenFeatures {
  return FEATURES;
}
