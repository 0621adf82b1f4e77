// Templates: ordinary note files in "_templates" at the vault root, which the note index skips.
import { create } from 'zustand';
import { htmlToMarkdown } from '../../markdown/htmlToMarkdown';
import { markdownToHtml } from '../../markdown/markdownToHtml';
import { getFileSystemProvider } from '../../storage/activeStorage';
import { normalizePaths, parseNoteFile, rewritePathsForDisk, serializeNoteFile, setTitleLine, slugify, TEMPLATES_DIR } from '../../storage/format';
import { fullPath } from '../../storage/vaultPaths';
import { withoutLeadingTitleHeading } from '../notes/noteContent';
import { useNoteStore } from '../notes/noteStore';

export interface Template {
  /** The file name, e.g. "meeting-notes.md". */
  id: string;
  fileName: string;
  title: string;
  preview: string;
}

interface TemplatesState {
  templates: Template[];
  isLoading: boolean;
  loadTemplates: () => Promise<void>;
  /** Writes the note as a template; fails with the reason (the caller shows it). */
  saveAsTemplate: (noteId: string) => Promise<void>;
  deleteTemplate: (id: string) => Promise<void>;
  /** Creates and opens a note from the template; null when that failed (nothing is left behind). */
  createNoteFromTemplate: (id: string, folderPath: string | null) => Promise<string | null>;
}

export const PREVIEW_LENGTH = 120;

function openVault() {
  const provider = getFileSystemProvider();
  if (!provider) return null;
  const dir = fullPath(provider.vaultPath, TEMPLATES_DIR);
  return { provider, fs: provider.fs, dir, file: (name: string) => `${dir}/${name}` };
}

/** Template ids are plain file names of the folder; anything else could reach other files. */
function isTemplateName(id: string): boolean {
  return id.endsWith('.md') && !/[/\\\0]/.test(id) && !id.startsWith('.');
}

export function templateRecord(fileName: string, text: string): Template {
  const { body, title } = parseNoteFile(text, fileName);
  return { id: fileName, fileName, title, preview: body.slice(0, PREVIEW_LENGTH).replace(/\n/g, ' ').trim() };
}

/**
 * The file for a template titled `title`: the slug's name when it is free or holds a template of
 * the same title (which is then replaced), else the first free "slug-2.md", "slug-3.md"...
 */
export async function templateFileName(title: string, readTitle: (name: string) => Promise<string | null>): Promise<string> {
  const stem = slugify(title);
  for (let n = 1; ; n++) {
    const name = n === 1 ? `${stem}.md` : `${stem}-${n}.md`;
    const existing = await readTitle(name);
    if (existing === null || existing === title) return name;
  }
}

export const useTemplatesStore = create<TemplatesState>()((set, get) => ({
  templates: [],
  isLoading: false,

  loadTemplates: async () => {
    const vault = openVault();
    if (!vault) return;
    set({ isLoading: true });
    let templates: Template[] = [];
    try {
      if (await vault.fs.exists(vault.dir)) {
        const entries = (await vault.fs.listDirectory(vault.dir)).filter((e) => !e.isDirectory && e.name.endsWith('.md'));
        for (const entry of entries) {
          try {
            templates.push(templateRecord(entry.name, await vault.fs.readFile(vault.file(entry.name))));
          } catch {
            // An unreadable file is left out of the list.
          }
        }
      }
    } catch {
      templates = [];
    }
    set({ templates, isLoading: false });
  },

  saveAsTemplate: async (noteId) => {
    const vault = openVault();
    if (!vault) throw new Error('No vault is open.');
    const note = await vault.provider.getNote(noteId);
    if (!note) throw new Error('The note could not be read.');
    if (!(await vault.fs.exists(vault.dir))) await vault.fs.createDirectory(vault.dir);
    const fileName = await templateFileName(note.title, async (name) => {
      const path = vault.file(name);
      if (!(await vault.fs.exists(path))) return null;
      try {
        return parseNoteFile(await vault.fs.readFile(path), name).title;
      } catch {
        // An unreadable file is never replaced.
        return '\u0000unreadable';
      }
    });
    const markdown = setTitleLine(htmlToMarkdown(withoutLeadingTitleHeading(note.content)), note.title);
    const now = new Date().toISOString();
    const frontmatter = { id: crypto.randomUUID(), created: now, modified: now, ...(note.tags.length > 0 ? { tags: [...note.tags] } : {}) };
    const body = rewritePathsForDisk(markdown, `${TEMPLATES_DIR}/${fileName}`);
    await vault.fs.writeFile(vault.file(fileName), serializeNoteFile(frontmatter, body));
    await get().loadTemplates();
  },

  deleteTemplate: async (id) => {
    const vault = openVault();
    if (!vault || !isTemplateName(id)) return;
    try {
      await vault.fs.deleteFile(vault.file(id));
      set({ templates: get().templates.filter((t) => t.id !== id) });
    } catch {
      // Left in the list: it is still on disk.
    }
  },

  createNoteFromTemplate: async (id, folderPath) => {
    const vault = openVault();
    if (!vault || !isTemplateName(id)) return null;
    let parsed;
    try {
      parsed = parseNoteFile(await vault.fs.readFile(vault.file(id)), id);
    } catch {
      return null;
    }
    const html = withoutLeadingTitleHeading(markdownToHtml(normalizePaths(parsed.body)));
    const notes = useNoteStore.getState();
    const created = await notes.createNote(folderPath, parsed.title).catch(() => null);
    if (!created) return null;
    try {
      await notes.updateNote(created.id, { title: parsed.title, content: html, tags: [...(parsed.frontmatter?.tags ?? [])] });
      return created.id;
    } catch (error) {
      // An empty note would look like the template's: take it away again.
      await useNoteStore.getState().deleteNote(created.id).catch(() => undefined);
      throw error;
    }
  },
}));
