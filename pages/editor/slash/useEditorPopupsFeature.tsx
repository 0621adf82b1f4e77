import type { MainScreenFeatures } from '../../workspace/main/features';
import { WikilinkPopup } from '../links/WikilinkPopup';
import { SlashMenu } from './SlashMenu';

const FEATURES: MainScreenFeatures = {
  editor: {
    slots: {
      editorPopups: (editor) => (
        <>
          <SlashMenu editor={editor} />
          <WikilinkPopup editor={editor} />
        </>
      ),
    },
  },
};

/** The pop-ups that follow the typing in the rich editor: the slash menu and wikilink suggestions. */
export function useEditorPopupsFeature(): MainScreenFeatures {
  return FEATURES;
}
