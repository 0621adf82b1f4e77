// The open note's history in a GitHub vault: the commit list, one selected version and its
// comparison with the current text.
import { create } from 'zustand';
import { normalizePaths, parseNoteFile } from '../../storage/format';
import { getFileSystemProvider, getGitHubAdapter } from '../../storage/activeStorage';
import type { GitHubAdapter } from '../github/githubAdapter';
import type { HistoryEntry } from '../github/repositoryQueries';
import { comparableText, lineDiff, versionBodyHtml, type DiffLine } from './lineDiff';

export const HISTORY_PAGE_SIZE = 20;

export interface VersionHistoryFields {
  /** The note the list and the selection belong to. */
  noteId: string | null;
  commits: HistoryEntry[];
  page: number;
  hasMore: boolean;
  isLoading: boolean;
  selectedCommit: HistoryEntry | null;
  previewContent: string | null;
  previewMarkdown: string | null;
  diffMode: boolean;
  diffResult: DiffLine[] | null;
}

export interface VersionHistoryState extends VersionHistoryFields {
  loadHistory: (noteId: string) => Promise<void>;
  loadMore: (noteId: string) => Promise<void>;
  selectVersion: (commit: HistoryEntry, noteId: string) => Promise<void>;
  clearSelection: () => void;
  /** Compares the selected version with the open note's content (editor HTML). */
  showDiff: (currentHtml: string | null | undefined) => void;
  closeDiff: () => void;
  reset: () => void;
}

const INITIAL: VersionHistoryFields = {
  noteId: null,
  commits: [],
  page: 1,
  hasMore: false,
  isLoading: false,
  selectedCommit: null,
  previewContent: null,
  previewMarkdown: null,
  diffMode: false,
  diffResult: null,
};

const NO_SELECTION = { selectedCommit: null, previewContent: null, previewMarkdown: null, diffMode: false, diffResult: null };

/** Adapter, provider and the note's path, or null when any is missing. */
function storageFor(noteId: string) {
  const adapter = getGitHubAdapter();
  const provider = getFileSystemProvider();
  const path = provider?.getNoteFilePath(noteId) ?? null;
  return adapter && provider && path ? { adapter, path } : null;
}

/** A version's body and its editor form. */
export async function readVersion(adapter: GitHubAdapter, path: string, sha: string): Promise<{ markdown: string; html: string }> {
  const text = await adapter.getFileAtCommit(path, sha);
  const body = normalizePaths(parseNoteFile(text, path.split('/').pop()).body);
  return { markdown: body, html: versionBodyHtml(body) };
}

export const useVersionHistoryStore = create<VersionHistoryState>()((set, get) => {
  // Answers can arrive out of order: each request carries the note and a ticket, and an answer
  // for another note or an older request is dropped, so one note's version never shows over
  // (or is restored into) another.
  let listTicket = 0;
  let versionTicket = 0;
  const current = (noteId: string, ticket: number, latest: () => number) => get().noteId === noteId && ticket === latest();

  return {
    ...INITIAL,

    loadHistory: async (noteId) => {
      const storage = storageFor(noteId);
      if (!storage) return;
      const ticket = ++listTicket;
      if (get().noteId !== noteId) {
        versionTicket += 1;
        set({ ...NO_SELECTION });
      }
      set({ noteId, isLoading: true, commits: [], page: 1, hasMore: false });
      try {
        const commits = await storage.adapter.getFileHistory(storage.path, 1, HISTORY_PAGE_SIZE);
        if (!current(noteId, ticket, () => listTicket)) return;
        set({ commits, hasMore: commits.length === HISTORY_PAGE_SIZE, isLoading: false });
      } catch (error) {
        console.error('Failed to load version history:', error instanceof Error ? error.message : error);
        if (current(noteId, ticket, () => listTicket)) set({ isLoading: false });
      }
    },

    loadMore: async (noteId) => {
      const storage = storageFor(noteId);
      if (!storage || get().noteId !== noteId) return;
      const ticket = ++listTicket;
      const next = get().page + 1;
      set({ isLoading: true });
      try {
        const more = await storage.adapter.getFileHistory(storage.path, next, HISTORY_PAGE_SIZE);
        if (!current(noteId, ticket, () => listTicket)) return;
        set({ commits: [...get().commits, ...more], page: next, hasMore: more.length === HISTORY_PAGE_SIZE, isLoading: false });
      } catch (error) {
        console.error('Failed to load more history:', error instanceof Error ? error.message : error);
        if (current(noteId, ticket, () => listTicket)) set({ isLoading: false });
      }
    },

    selectVersion: async (commit, noteId) => {
      const storage = storageFor(noteId);
      if (!storage || get().noteId !== noteId) return;
      const ticket = ++versionTicket;
      set({ ...NO_SELECTION, selectedCommit: commit, isLoading: true });
      try {
        const version = await readVersion(storage.adapter, storage.path, commit.sha);
        if (!current(noteId, ticket, () => versionTicket)) return;
        set({ previewMarkdown: version.markdown, previewContent: version.html, isLoading: false });
      } catch (error) {
        console.error('Failed to load version:', error instanceof Error ? error.message : error);
        if (current(noteId, ticket, () => versionTicket)) set({ selectedCommit: null, isLoading: false });
      }
    },

    clearSelection: () => {
      versionTicket += 1;
      set({ ...NO_SELECTION, isLoading: false });
    },

    showDiff: (currentHtml) => {
      const { previewContent, previewMarkdown } = get();
      if (previewMarkdown === null) return;
      set({ diffResult: lineDiff(comparableText(previewContent), comparableText(currentHtml)), diffMode: true });
    },

    closeDiff: () => set({ diffMode: false, diffResult: null }),

    reset: () => {
      listTicket += 1;
      versionTicket += 1;
      set({ ...INITIAL });
    },
  };
});
