/** Whether the page runs on an Apple platform, where Mod is Command rather than Control. */
export function isApplePlatform(): boolean {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return /Mac|iPhone|iPad|iPod/i.test(nav?.platform ?? '') || /Mac OS X/.test(nav?.userAgent ?? '');
}

/** The Mod key of a shortcut: Command on Apple platforms, Control elsewhere. */
export function hasModKey(event: { metaKey: boolean; ctrlKey: boolean }, apple = isApplePlatform()): boolean {
  return apple ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;
}
