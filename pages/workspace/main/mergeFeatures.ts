import { createElement, Fragment, type ReactNode } from 'react';
import type { MainScreenFeatures } from './features';

/**
 * Combines what each feature lends the main screen. Objects of slots and props merge key by key
 * (a later feature wins a key both set), overlays are drawn one after another, and the start and
 * arm hooks all run.
 */
export function mergeFeatures(parts: readonly MainScreenFeatures[]): MainScreenFeatures {
  const merged: MainScreenFeatures = {};
  const overlays: ReactNode[] = [];
  const loaders: NonNullable<MainScreenFeatures['loadPinState']>[] = [];
  const arms: NonNullable<MainScreenFeatures['armSyncSchedule']>[] = [];
  for (const part of parts) {
    if (part.vaultUnlocked !== undefined) merged.vaultUnlocked = part.vaultUnlocked;
    if (part.openDailyNote) merged.openDailyNote = part.openDailyNote;
    if (part.attachmentViewer) merged.attachmentViewer = part.attachmentViewer;
    if (part.loadPinState) loaders.push(part.loadPinState);
    if (part.armSyncSchedule) arms.push(part.armSyncSchedule);
    if (part.overlays !== undefined && part.overlays !== null) overlays.push(part.overlays);
    if (part.sidebar) merged.sidebar = { ...merged.sidebar, ...part.sidebar };
    if (part.noteList) merged.noteList = { ...merged.noteList, ...part.noteList };
    if (part.rightPanels) merged.rightPanels = { ...merged.rightPanels, ...part.rightPanels };
    if (part.editor) {
      const slots = { ...merged.editor?.slots, ...part.editor.slots };
      merged.editor = { ...merged.editor, ...part.editor, slots };
    }
  }
  if (loaders.length > 0) merged.loadPinState = async () => void (await Promise.all(loaders.map((load) => load())));
  if (arms.length > 0) {
    merged.armSyncSchedule = () => {
      const disarms = arms.map((arm) => arm());
      return () => disarms.forEach((disarm) => disarm());
    };
  }
  if (overlays.length > 0) merged.overlays = createElement(Fragment, null, ...overlays.map((node, i) => createElement(Fragment, { key: i }, node)));
  return merged;
}
