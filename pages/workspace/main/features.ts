// What other features plug into the main screen. Every field is optional: the screen works
// without them and shows no control for a feature that is not given.
import type { ReactNode } from 'react';
import type { EditorScreenProps } from '../../editor/screen/EditorScreen';
import type { NoteListProps } from '../sidebar/NoteList';
import type { SidebarProps } from '../sidebar/Sidebar';
import type { AttachmentViewerRender } from './AttachmentViewerSlot';
import type { RightPanelSlots } from './RightPanelHost';

export interface MainScreenFeatures {
  /** Whether the vault's PIN was entered: until then locked notes and folders stay hidden. */
  vaultUnlocked?: boolean;
  /** Run when the main screen appears: loads the vault's PIN state. */
  loadPinState?: () => Promise<void> | void;
  /** Arms the sync schedule when the main screen appears; returns the function that disarms it. */
  armSyncSchedule?: () => () => void;
  /** Opens today's daily note (Meta+D and the "Daily note" buttons). */
  openDailyNote?: () => void;
  /** Props lent to the sidebar, the note list and the editor screen. */
  sidebar?: Omit<SidebarProps, 'vaultUnlocked' | 'onDailyNote'>;
  noteList?: Omit<NoteListProps, 'vaultUnlocked'>;
  editor?: EditorScreenProps;
  rightPanels?: RightPanelSlots;
  /** Drawn over everything: conflict screens, dialogs, the feature guide, the PIN dialog. */
  overlays?: ReactNode;
  /** The full attachment viewer; without it a simple one shows images, Markdown and text. */
  attachmentViewer?: AttachmentViewerRender;
}
