import { HOST_OBJECT_NAME, type HostBridge } from './hostProtocol';

/**
 * The bridge object the host defined on the window itself. An element with that id or name
 * also shows up as `window.__scrivloHost` (DOM clobbering, say from a note's HTML), but only as
 * a named property behind the window, never as its own property, and without `invoke`.
 */
function ownBridge(): HostBridge | null {
  if (typeof window === 'undefined' || !Object.prototype.hasOwnProperty.call(window, HOST_OBJECT_NAME)) return null;
  const value: unknown = window[HOST_OBJECT_NAME];
  if (!value || typeof value !== 'object' || typeof (value as HostBridge).invoke !== 'function') return null;
  return value as HostBridge;
}

// The host defines its bridge before any page script runs: what is there at start is the bridge.
const bridgeAtStart = ownBridge();

/** The desktop host's bridge object, or null in a browser. */
export function getHostBridge(): HostBridge | null {
  return bridgeAtStart ?? ownBridge();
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
