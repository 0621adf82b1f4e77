import type { MainScreenFeatures } from '../main/features';
import { TrashView } from './TrashView';

const FEATURES: MainScreenFeatures = { noteList: { trashView: <TrashView /> } };

/** The trash view in the note list's place; the sidebar's own Trash entry opens it. */
export function useTrashFeature(): MainScreenFeatures {
  return FEATURES;
}
