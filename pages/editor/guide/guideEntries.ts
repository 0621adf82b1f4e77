// The feature guide's catalogue. Shortcuts are the ones the app binds.

export interface GuideEntry {
  id: string;
  title: string;
  description: string;
  howTo: string;
  shortcut?: string;
  category: GuideCategory;
  keywords: readonly string[];
}

export const GUIDE_CATEGORIES = [
  'Text Formatting',
  'Headings & Structure',
  'Lists',
  'Blocks',
  'Tables',
  'Media & Embeds',
  'Dividers',
  'Links & References',
  'AI Features',
  'Organization',
  'Security & Privacy',
  'Editor',
  'Keyboard Shortcuts',
] as const;

export type GuideCategory = (typeof GUIDE_CATEGORIES)[number];

type Row = [id: string, title: string, description: string, howTo: string, keywords: string, shortcut?: string];

const rows = (category: GuideCategory, list: Row[]): GuideEntry[] =>
  list.map(([id, title, description, howTo, keywords, shortcut]) => ({
    id,
    title,
    description,
    howTo,
    category,
    keywords: keywords.split(' '),
    ...(shortcut ? { shortcut } : {}),
  }));

const callout = (type: string, title: string, description: string, extra: string): Row => [
  `callout-${type}`,
  `Callout: ${title}`,
  description,
  `Type /${type} and choose "${title} Callout", or use Insert Callout in the toolbar.`,
  `callout ${type} ${extra}`,
];

const divider = (style: string, title: string, description: string): Row => [
  `divider-${style}`,
  `${title} Divider`,
  description,
  style === 'solid' ? 'Type /divider, or use Insert Divider in the toolbar and choose Solid.' : `Type /${style} and choose "${title} Divider", or use Insert Divider in the toolbar.`,
  `divider hr line separator ${style}`,
];

const TEXT = rows('Text Formatting', [
  ['bold', 'Bold', 'Make text stand out with a heavier weight.', 'Select text and press Cmd+B, or click Bold in the toolbar.', 'bold strong emphasis', 'Cmd+B'],
  ['italic', 'Italic', 'Slant text for emphasis or titles.', 'Select text and press Cmd+I, or click Italic in the toolbar.', 'italic emphasis slant', 'Cmd+I'],
  ['strikethrough', 'Strikethrough', 'Cross out text that no longer applies.', 'Select text and press Cmd+Shift+S, or click Strikethrough in the toolbar.', 'strikethrough strike cross', 'Cmd+Shift+S'],
  ['inline-code', 'Inline Code', 'Show a short piece of code in a monospaced font.', 'Select text and press Cmd+E, or wrap it in backticks.', 'code inline monospace backtick', 'Cmd+E'],
  ['underline', 'Underline', 'Underline text.', 'Select text and press Cmd+U, or click Underline in the toolbar.', 'underline', 'Cmd+U'],
]);

const HEADINGS = rows('Headings & Structure', [
  ['heading-1', 'Heading 1', 'The largest heading, for the main sections of a note.', 'Type # and a space at the start of a line, or type /h1.', 'heading h1 title'],
  ['heading-2', 'Heading 2', 'A medium heading for subsections.', 'Type ## and a space at the start of a line, or type /h2.', 'heading h2 subtitle'],
  ['heading-3', 'Heading 3', 'A small heading for minor sections.', 'Type ### and a space at the start of a line, or type /h3.', 'heading h3'],
]);

const LISTS = rows('Lists', [
  ['bullet-list', 'Bullet List', 'An unordered list of items.', 'Type - or * and a space at the start of a line, or type /bullet.', 'list bullet unordered ul'],
  ['ordered-list', 'Ordered List', 'A numbered list of items.', 'Type 1. and a space at the start of a line, or type /ordered.', 'list ordered numbered ol'],
  ['task-list', 'Task List', 'A checklist with checkboxes you can tick off.', 'Type [ ] and a space at the start of a line, or type /todo.', 'list task todo checkbox check'],
]);

const BLOCKS = rows('Blocks', [
  ['blockquote', 'Blockquote', 'Set quoted text apart. For coloured notes and warnings use callouts.', 'Type > and a space at the start of a line, or type /quote.', 'quote blockquote citation'],
  ['code-block', 'Code Block', 'A fenced block of code in a monospaced font.', 'Type ``` at the start of a line, or type /code.', 'code block fenced pre'],
  ['toggle-block', 'Toggle Block', 'A collapsible section with a title that hides its content.', 'Type /toggle, or use Insert Toggle Block in the toolbar. Click the arrow to fold it.', 'toggle collapse details accordion'],
  callout('note', 'Note', 'An informational callout in blue.', 'info'),
  callout('tip', 'Tip', 'A helpful suggestion in green.', 'hint'),
  callout('important', 'Important', 'Key information in purple.', 'key'),
  callout('warning', 'Warning', 'A caution to proceed carefully, in amber.', 'alert'),
  callout('caution', 'Caution', 'A warning of potential danger, in red.', 'danger'),
]);

const TABLES = rows('Tables', [
  ['table', 'Table', 'Organise data in rows and columns with a header row.', 'Type /table, or click Insert Table in the toolbar. Drag column borders to resize.', 'table grid rows columns'],
]);

const MEDIA = rows('Media & Embeds', [
  ['image', 'Image', 'Show images inside a note; drag a corner to resize them.', 'Drop an image file on the window. It is stored with the note and inserted at the cursor.', 'image picture photo drop attachment'],
  ['file-upload-limits', 'File Upload Limits', 'Files up to 25 MB can be attached; large images are compressed.', 'Drop PDFs or images on a note. Images over 50 KB are shrunk to at most 1024 pixels; files over 10 MB show a warning.', 'upload limit size attachment compression pdf'],
  ['mermaid', 'Mermaid Diagram', 'Flowcharts, sequence diagrams and more, drawn from text.', 'Type /mermaid, or use Insert Diagram in the toolbar. Click the diagram to edit its source.', 'mermaid diagram flowchart chart'],
  ['math-block', 'Math (LaTeX)', 'Typeset formulas with LaTeX.', 'Type /math for a block formula, or $...$ for inline math. Click a formula to edit it.', 'math latex equation formula katex'],
  ['cover-image', 'Cover Image', 'A wide picture at the top of a note.', 'Click "+ Add cover image" above the title, then upload an image or paste its address.', 'cover image banner header'],
]);

const DIVIDERS = rows('Dividers', [
  divider('solid', 'Solid', 'A simple horizontal line between sections.'),
  divider('dashed', 'Dashed', 'A dashed horizontal line.'),
  divider('dotted', 'Dotted', 'A dotted horizontal line.'),
  divider('thick', 'Thick', 'A heavy horizontal line.'),
  divider('double', 'Double', 'A double horizontal line.'),
]);

const LINKS = rows('Links & References', [
  ['wikilink', 'Wikilinks', 'Link between notes using [[double brackets]].', 'Type [[ to search and link to another note. Click the link to navigate.', 'wikilink link backlink reference note'],
  ['external-link', 'External Link', 'Link text to a web page.', 'Select text and press Cmd+K, or click Insert Link in the toolbar, then enter the address.', 'link url web hyperlink', 'Cmd+K'],
]);

const AI = rows('AI Features', [
  ['ai-chat', 'AI Chat Panel', 'Ask questions about the open note in a side panel.', 'Click AI Chat in the toolbar. Set up a provider in Settings → AI first.', 'ai chat assistant question'],
  ['inline-ai', 'Inline AI', 'Improve, shorten or continue selected text with AI.', 'Select text and open the AI menu in the toolbar or the selection menu.', 'ai rewrite improve summarize writing'],
  ['folder-summary', 'AI Folder Summary', 'A briefing of the notes in a folder.', 'Select a folder with no note open and generate its summary.', 'ai folder summary briefing'],
  ['journal-digest', 'Morning Journal Digest', 'A morning e-mail that sums up your recent journal entries.', 'Sign in and turn on the journal digest in Settings → Account.', 'ai journal digest email morning'],
]);

const ORGANIZATION_HEAD = rows('Organization', [
  ['folders', 'Folders', 'Group notes in folders and subfolders with colours and icons.', 'Click New folder in the sidebar; right-click a folder for colour, icon and subfolders. Drag notes onto folders.', 'folder organize group color icon'],
  ['pins', 'Pinned Notes', 'Keep important notes at the top of the list and in Favorites.', 'Right-click a note and choose "Pin note".', 'pin favorite star'],
  ['tags', 'Tags', 'Add tags to notes for cross-cutting categorization.', 'Open note metadata (tag icon) and add tags in the frontmatter panel.', 'tags labels categorize frontmatter'],
  ['templates', 'Templates', 'Start new notes from saved templates.', 'Right-click a note and choose "Save as template"; create from one with "From template..." in the note list menu.', 'template reuse blueprint'],
  ['font-families', 'Font Families', 'Choose between different font styles for the editor. Applies to all text including headings.', 'Open note metadata and select your preferred font (Sans, Serif, Mono, Rounded). The setting is per-note.', 'font family serif mono rounded typeface'],
  ['github-storage-usage', 'GitHub Storage Usage', 'Attachments of a GitHub vault count toward the repository size.', 'Keep attachments small: images are compressed on upload, and files over 10 MB show a warning.', 'github storage size repository usage'],
  ['journal-mode', 'Journal Mode', 'One running journal note with a dated heading for each entry, or one note per day.', 'Press Cmd+D or click the calendar button; choose the folder and mode the first time.', 'journal daily note diary calendar'],
]);

const SEARCH = rows('Organization', [
  ['search', 'Search / Quick Switcher', 'Find notes by title and content and jump to them.', 'Press Cmd+K, type a few words and press Enter to open the note.', 'search find quick switcher', 'Cmd+K'],
]);

const SECURITY = rows('Security & Privacy', [
  ['lock-note', 'Lock Notes', 'Hide a note behind the vault PIN.', 'Right-click a note and choose "Lock note".', 'lock note private pin'],
  ['lock-folder', 'Lock Folders', 'Hide every note of a folder behind the vault PIN.', 'Right-click a folder and choose "Lock folder".', 'lock folder private pin'],
  ['vault-pin', 'Vault PIN', 'One PIN unlocks all locked notes and folders of the vault.', 'Lock a note or folder to create the PIN; enter it to unlock.', 'pin password lock security'],
]);

const EDITOR = rows('Editor', [
  ['slash-commands', 'Slash Commands', 'Quick-insert any block type by typing /.', 'Type / on a new line to open the command menu. Search and select a block type.', 'slash command menu insert block'],
  ['split-view', 'Split View', 'View two notes side by side.', 'Click the split view button in the toolbar and select a second note.', 'split view side compare'],
  ['markdown-mode', 'Markdown Mode', 'Edit the note as Markdown text, with a live preview.', 'Click the Markdown or Preview tab at the top right of the editor.', 'markdown source raw preview'],
  ['outline-panel', 'Outline Panel', 'Table of contents generated from headings.', 'Click the outline button in the toolbar to show the heading outline.', 'outline toc headings contents'],
  ['frontmatter', 'Frontmatter / Metadata', 'Tags, font and dates of a note, stored in its YAML front matter.', 'Click the tag icon in the toolbar to show or hide the metadata panel.', 'frontmatter metadata yaml tags dates'],
  ['revert-changes', 'Revert Changes', 'Go back to an earlier version of a note in a GitHub vault.', 'Open Version history in the toolbar, pick a version and restore it.', 'revert history version restore undo'],
  ['export', 'Export', 'Save a note as PDF, Word, HTML or Markdown.', 'Open the export menu in the toolbar and choose a format.', 'export pdf word docx html markdown'],
  ['share-email', 'Share via Email', 'Send a note to someone by e-mail.', 'Open the export menu and choose Share via Email (requires signing in).', 'share email send'],
  ['themes', 'Themes', 'Six colour themes for the whole app.', 'Open Settings → Appearance and choose a theme.', 'theme color palette appearance'],
  ['color-mode', 'Color Mode', 'Light, dark, or following the system.', 'Open Settings → Appearance and choose Light, Dark or System.', 'dark light mode color appearance'],
  ['line-numbers', 'Line Numbers', 'Number the blocks of a note in the margin.', 'Turn on line numbers in Settings → General.', 'line numbers gutter'],
]);

const SHORTCUTS = rows('Keyboard Shortcuts', [
  ['shortcut-bold', 'Bold', 'Make the selection bold.', 'Press Cmd+B.', 'shortcut bold keyboard', 'Cmd+B'],
  ['shortcut-italic', 'Italic', 'Make the selection italic.', 'Press Cmd+I.', 'shortcut italic keyboard', 'Cmd+I'],
  ['shortcut-underline', 'Underline', 'Underline the selection.', 'Press Cmd+U.', 'shortcut underline keyboard', 'Cmd+U'],
  ['shortcut-code', 'Inline Code', 'Format the selection as code.', 'Press Cmd+E.', 'shortcut code keyboard', 'Cmd+E'],
  ['shortcut-link', 'Insert Link', 'Link the selected text.', 'Select text and press Cmd+K.', 'shortcut link keyboard', 'Cmd+K'],
  ['shortcut-new-note', 'New Note', 'Create a note in the selected folder.', 'Press Cmd+N.', 'shortcut new note create keyboard', 'Cmd+N'],
  ['shortcut-daily-note', 'Daily Note', "Open today's daily note.", 'Press Cmd+D.', 'shortcut daily journal keyboard', 'Cmd+D'],
  ['shortcut-quick-switcher', 'Quick Switcher', 'Search notes and jump to one.', 'Press Cmd+K outside a text selection.', 'shortcut search switcher keyboard', 'Cmd+K'],
  ['shortcut-toggle-sidebar', 'Toggle Sidebar', 'Show or hide the folder sidebar.', 'Press Cmd+/.', 'shortcut sidebar keyboard', 'Cmd+/'],
  ['shortcut-strikethrough', 'Strikethrough', 'Cross out the selection.', 'Press Cmd+Shift+S.', 'shortcut strikethrough keyboard', 'Cmd+Shift+S'],
  ['shortcut-undo', 'Undo', 'Undo the last change.', 'Press Cmd+Z.', 'shortcut undo keyboard', 'Cmd+Z'],
  ['shortcut-redo', 'Redo', 'Redo what was undone.', 'Press Cmd+Shift+Z.', 'shortcut redo keyboard', 'Cmd+Shift+Z'],
  ['shortcut-feature-guide', 'Feature Guide', 'Open this feature guide.', 'Press F1 to open or close the feature guide.', 'shortcut help guide keyboard', 'F1'],
  ['shortcut-note-list', 'Toggle Note List', 'Show or hide the note list.', 'Press Cmd+Shift+/.', 'shortcut note list keyboard', 'Cmd+Shift+/'],
]);

/** Every entry in catalogue order ("All"). */
export const GUIDE_ENTRIES: readonly GuideEntry[] = [
  ...TEXT,
  ...HEADINGS,
  ...LISTS,
  ...BLOCKS,
  ...TABLES,
  ...MEDIA,
  ...DIVIDERS,
  ...LINKS,
  ...AI.filter((e) => e.id !== 'journal-digest'),
  ...ORGANIZATION_HEAD,
  ...AI.filter((e) => e.id === 'journal-digest'),
  ...SEARCH,
  ...SECURITY,
  ...EDITOR,
  ...SHORTCUTS,
];

export type GuideFilterCategory = GuideCategory | 'All';

/** The entries of a category whose title, description or a keyword contains the search. */
export function filterGuide(search: string, category: GuideFilterCategory, entries: readonly GuideEntry[] = GUIDE_ENTRIES): GuideEntry[] {
  const q = search.trim().toLowerCase();
  return entries.filter(
    (entry) =>
      (category === 'All' || entry.category === category) &&
      (!q || entry.title.toLowerCase().includes(q) || entry.description.toLowerCase().includes(q) || entry.keywords.some((k) => k.includes(q))),
  );
}

/** Entries per category in the whole catalogue (not the search result). */
export function categoryCounts(entries: readonly GuideEntry[] = GUIDE_ENTRIES): Map<GuideFilterCategory, number> {
  const counts = new Map<GuideFilterCategory, number>([['All', entries.length]]);
  for (const category of GUIDE_CATEGORIES) counts.set(category, entries.filter((e) => e.category === category).length);
  return counts;
}
