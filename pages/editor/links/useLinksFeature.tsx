import type { MainScreenFeatures } from '../../workspace/main/features';
import { LinkedMentions, References } from './LinkLists';
import { OutlineButton, OutlinePanel } from './OutlinePanel';
import './links.css';

const FEATURES: MainScreenFeatures = {
  editor: {
    slots: {
      outlineButton: <OutlineButton />,
      belowBody: (noteId, title) => (
        <>
          <References />
          <LinkedMentions key={noteId} noteId={noteId} title={title} />
        </>
      ),
    },
  },
  rightPanels: { outline: <OutlinePanel /> },
};

/** Links around the open note: references, linked mentions and the outline panel. */
export function useLinksFeature(): MainScreenFeatures {
  return FEATURES;
}
