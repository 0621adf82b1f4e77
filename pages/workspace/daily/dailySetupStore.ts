import { create } from 'zustand';

/** Whether the Daily Notes setup dialog is shown. */
export const useDailySetupStore = create<{ open: boolean; setOpen: (open: boolean) => void }>()((set) => ({
  open: false,
  setOpen: (open) => set({ open }),
}));
