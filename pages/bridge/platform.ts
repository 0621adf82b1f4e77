import { HOST_OBJECT_NAME, type HostBridge } from './hostProtocol';

/** The desktop host's bridge object, or null in a browser. */
export function getHostBridge(): HostBridge | null {
  if (typeof window === 'undefined') return null;
  return window[HOST_OBJECT_NAME] ?? null;
}

/** True inside the desktop host, which injects its bridge object before any page script runs. */
export function isDesktop(): boolean {
  return getHostBridge() !== null;
}

/**
 * Base address that web service paths ("/api/...") are appended to: empty in a browser, so that
 * requests stay on the page's own origin; the hosted service's address on the desktop.
 */
export function getApiBaseUrl(): string {
  if (!isDesktop()) return '';
  // A trailing slash would turn "/api/..." into "//api/...".
  return __SCRIVLO_DESKTOP_API_BASE__.replace(/\/+$/, '');
}
