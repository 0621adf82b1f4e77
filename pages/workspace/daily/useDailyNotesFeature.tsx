import type { MainScreenFeatures } from '../main/features';
import { useToastStore } from '../../state/toastStore';
import { DailySetupDialog } from './DailySetupDialog';
import { openDailyNote } from './dailyNotes';

const FEATURES: MainScreenFeatures = {
  openDailyNote: () =>
    void openDailyNote().catch((error: unknown) =>
      useToastStore.getState().addToast(error instanceof Error ? error.message : "Could not open today's note", 'error'),
    ),
  overlays: <DailySetupDialog />,
};

/** Meta+D and the calendar buttons: today's daily note, after the setup on first use. */
export function useDailyNotesFeature(): MainScreenFeatures {
  return FEATURES;
}
