/**
 * Where a link clicked in the Markdown preview leads. The preview is part of the app's page, so a
 * link must never navigate it: anchors scroll, `.md` addresses open the note, others open outside.
 */
import { externalLinkAddress } from '../schema/headingSlug';

export type PreviewLinkTarget =
  | { kind: 'anchor'; slug: string }
  | { kind: 'note'; path: string }
  | { kind: 'external'; url: string }
  | { kind: 'none' };

const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** `relative` resolved against the folder of `fromPath` (vault-relative); null when it leaves the vault. */
export function resolveVaultPath(fromPath: string | null, relative: string): string | null {
  const parts = relative.startsWith('/') ? [] : (fromPath ?? '').split('/').slice(0, -1);
  for (const segment of relative.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (parts.length === 0) return null;
      parts.pop();
    } else {
      parts.push(segment);
    }
  }
  return parts.join('/');
}

export function previewLinkTarget(href: string, notePath: string | null): PreviewLinkTarget {
  const address = href.trim();
  if (!address) return { kind: 'none' };
  if (address.startsWith('#')) return { kind: 'anchor', slug: decoded(address.slice(1)) };
  if (address.startsWith('//')) return { kind: 'external', url: `https:${address}` };
  if (SCHEME.test(address)) {
    return /^(?:https?|mailto):/i.test(address) ? { kind: 'external', url: address } : { kind: 'none' };
  }
  const path = decoded(address.replace(/[?#].*$/, ''));
  if (/\.md$/i.test(path)) {
    const resolved = resolveVaultPath(notePath, path);
    return resolved ? { kind: 'note', path: resolved } : { kind: 'none' };
  }
  return { kind: 'external', url: externalLinkAddress(address) };
}
