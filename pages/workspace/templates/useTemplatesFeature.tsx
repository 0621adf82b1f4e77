import type { MainScreenFeatures } from '../main/features';
import type { NoteMenuOptions } from '../sidebar/noteMenuOptions';
import { TemplatePicker } from './TemplatePicker';
import { useTemplatePickerStore } from './templatePickerStore';
import { useTemplatesStore } from './templatesStore';

const noteMenu: NoteMenuOptions = { onSaveAsTemplate: (note) => useTemplatesStore.getState().saveAsTemplate(note.id) };

const FEATURES: MainScreenFeatures = {
  sidebar: { noteMenu },
  noteList: { noteMenu, onFromTemplate: (folderPath) => useTemplatePickerStore.getState().show(folderPath) },
  overlays: <TemplatePicker />,
};

/** Templates: "Save as template" in the note menu and the picker behind "From template...". */
export function useTemplatesFeature(): MainScreenFeatures {
  return FEATURES;
}
