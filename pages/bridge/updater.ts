/**
 * Self-update on the desktop: the host checks the update endpoint, then downloads, verifies and
 * installs the release. The "Updates" section of the settings drives it through
 * `checkForUpdate` and `installUpdate`, which return the section's next state.
 */
import type { HostUpdate, HostUpdateProgress } from './hostProtocol';
import { onHostEvent } from './hostEvents';
import { hostInvoke } from './hostInvoke';
import { isDesktop } from './platform';

export type { HostUpdate as Update, HostUpdateProgress as UpdateProgress } from './hostProtocol';

export type UpdateStatus =
  | { status: 'idle' }
  | { status: 'checking' }
  | { status: 'available'; version: string }
  | { status: 'up-to-date' }
  | { status: 'downloading' }
  | { status: 'installed' }
  | { status: 'error'; error: string };

export const CHECK_FAILED_MESSAGE = 'Failed to check for updates';
export const INSTALL_FAILED_MESSAGE = 'Failed to install update';

/** Self-update exists only in the desktop application. */
export function canUpdate(): boolean {
  return isDesktop();
}

/** The offered update, or null when the running version is the newest. */
export async function check(): Promise<HostUpdate | null> {
  return hostInvoke('updater.check', {});
}

/** Installs exactly `update`, reporting progress to `onProgress` while it runs. */
export async function downloadAndInstall(
  update: Pick<HostUpdate, 'version'>,
  onProgress?: (progress: HostUpdateProgress) => void,
): Promise<void> {
  const stop = onProgress
    ? onHostEvent('updater-progress', (payload) => {
        const progress = payload as HostUpdateProgress;
        if (progress?.version === update.version) onProgress(progress);
      })
    : () => undefined;
  try {
    await hostInvoke('updater.downloadAndInstall', { version: update.version });
  } finally {
    stop();
  }
}

/** Closes the window (pending saves are written first) and starts the installed version. */
export async function relaunch(): Promise<void> {
  await hostInvoke('updater.relaunch', {});
}

function messageOf(error: unknown, fallback: string): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message || fallback;
}

/** "Check for Updates": the state after asking the endpoint. */
export async function checkForUpdate(): Promise<UpdateStatus> {
  try {
    const update = await check();
    return update ? { status: 'available', version: update.version } : { status: 'up-to-date' };
  } catch (error) {
    return { status: 'error', error: messageOf(error, CHECK_FAILED_MESSAGE) };
  }
}

/**
 * "Install v…": checks again and installs the version the user was shown, even when the
 * repeated check now offers a newer one; nothing offered any more means up to date.
 */
export async function installUpdate(
  shownVersion: string,
  onProgress?: (progress: HostUpdateProgress) => void,
): Promise<UpdateStatus> {
  try {
    const update = await check();
    if (!update) return { status: 'up-to-date' };
    await downloadAndInstall({ version: shownVersion }, onProgress);
    return { status: 'installed' };
  } catch (error) {
    return { status: 'error', error: messageOf(error, INSTALL_FAILED_MESSAGE) };
  }
}
