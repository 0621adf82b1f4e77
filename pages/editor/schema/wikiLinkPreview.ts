import { createIcon } from './icons';
import { relativeTimeLabel } from '../../workspace/notes/relativeTime';
import { folderLabel, type WikiLinkNote } from './wikiLinkNotes';

export const PREVIEW_CARD_HEIGHT = 160;
const GAP = 4;
const EDGE = 8;

export interface Rect {
  top: number;
  bottom: number;
  left: number;
}

/**
 * Where the fixed preview card goes: 4px under the link, pulled left to end 8px inside the
 * window, kept 8px from the left edge, and above the link when less than 168px remain below.
 */
export function placePreviewCard(
  link: Rect,
  cardWidth: number,
  viewport: { width: number; height: number },
): { top: number; left: number } {
  let left = link.left;
  if (left + cardWidth > viewport.width - EDGE) left = viewport.width - EDGE - cardWidth;
  left = Math.max(EDGE, left);
  const roomBelow = viewport.height - link.bottom;
  const top = roomBelow < PREVIEW_CARD_HEIGHT + EDGE ? link.top - PREVIEW_CARD_HEIGHT - GAP : link.bottom + GAP;
  return { top, left };
}

/** Builds the preview card of a note (every value set as text). */
export function createPreviewCard(
  note: WikiLinkNote,
  getFolderName?: (path: string) => string | undefined,
): HTMLElement {
  const card = document.createElement('div');
  card.className = 'wikilink-preview';
  card.setAttribute('role', 'tooltip');

  const title = document.createElement('div');
  title.className = 'wikilink-preview-title';
  title.textContent = note.title || 'Untitled';
  card.appendChild(title);

  const meta = document.createElement('div');
  meta.className = 'wikilink-preview-meta';
  const folder = folderLabel(note.folderPath, getFolderName);
  if (folder) {
    const folderEl = document.createElement('span');
    folderEl.className = 'wikilink-preview-folder';
    const name = document.createElement('span');
    name.textContent = folder;
    folderEl.append(createIcon('folder', 12), name);
    meta.appendChild(folderEl);
  }
  const time = document.createElement('span');
  time.className = 'wikilink-preview-time';
  time.textContent = relativeTimeLabel(note.updatedAt);
  meta.appendChild(time);
  card.appendChild(meta);

  if (note.tags.length > 0) {
    const tags = document.createElement('div');
    tags.className = 'wikilink-preview-tags';
    for (const tag of note.tags.slice(0, 3)) {
      const chip = document.createElement('span');
      chip.className = 'wikilink-preview-tag';
      chip.textContent = `#${tag}`;
      tags.appendChild(chip);
    }
    card.appendChild(tags);
  }

  const preview = document.createElement('div');
  preview.className = 'wikilink-preview-text';
  preview.textContent = note.preview || 'No content';
  preview.classList.toggle('is-empty', !note.preview);
  card.appendChild(preview);
  return card;
}
