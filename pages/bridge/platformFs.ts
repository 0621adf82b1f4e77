import { BrowserFsAdapter, browserHasDirectoryPicker } from './browserFsAdapter';
import { DesktopFsAdapter } from './desktopFsAdapter';
import type { FsAdapter } from './fsAdapter';
import { isDesktop } from './platform';

let desktopAdapter: DesktopFsAdapter | null = null;
let browserAdapter: BrowserFsAdapter | null = null;

/**
 * The file-system adapter of this setting. In a browser it is always the same instance, so the
 * folder picked through it is the root used when that vault is opened.
 */
export function getPlatformFsAdapter(): FsAdapter {
  if (isDesktop()) return (desktopAdapter ??= new DesktopFsAdapter());
  return (browserAdapter ??= new BrowserFsAdapter());
}

/** A folder picker is always available on the desktop; in a browser only with the File System Access API. */
export function isFolderPickerAvailable(): boolean {
  return isDesktop() || browserHasDirectoryPicker();
}
