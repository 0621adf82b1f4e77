import type { MainScreenFeatures } from '../../workspace/main/features';
import { CoverImage } from './CoverImage';
import { MetadataPanel } from './MetadataPanel';

const FEATURES: MainScreenFeatures = {
  editor: {
    slots: {
      metadataPanel: (props) => <MetadataPanel {...props} />,
      coverImage: (controls) => <CoverImage {...controls} />,
    },
  },
};

/** The note's tags, font and dates under the title, and its cover image above it. */
export function useMetadataFeature(): MainScreenFeatures {
  return FEATURES;
}
