import { create } from 'zustand';

/** The template picker: open for a folder (null: all notes), or closed. */
export const useTemplatePickerStore = create<{ open: boolean; folderPath: string | null; show: (folderPath: string | null) => void; close: () => void }>()(
  (set) => ({
    open: false,
    folderPath: null,
    show: (folderPath) => set({ open: true, folderPath }),
    close: () => set({ open: false }),
  }),
);
