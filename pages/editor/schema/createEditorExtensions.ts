import type { AnyExtension } from '@tiptap/core';
import { TaskList } from '@tiptap/extension-list';
import { Table, TableRow } from '@tiptap/extension-table';
import { Typography } from '@tiptap/extension-typography';
import { Placeholder } from '@tiptap/extensions';
import { StarterKit } from '@tiptap/starter-kit';
import type { ReadAttachment } from './attachmentUrls';
import { Callout } from './callout';
import { FootnoteDefinition } from './footnote-definition';
import { FootnoteReference } from './footnote-reference';
import { HorizontalRule } from './horizontal-rule';
import { Image } from './image';
import { LinkAutolinkWarmup } from './link-autolink-warmup';
import { LinkClickHandler } from './link-click-handler';
import { MathBlock } from './math-block';
import { MathInline } from './math-inline';
import { MermaidBlock } from './mermaid-block';
import { RawHtmlBlock } from './raw-html-block';
import { RawHtmlInline } from './raw-html-inline';
import { SlashCommands } from './slash-commands';
import { TableCell } from './table-cell';
import { TableHeader } from './table-header';
import { TaskItem } from './task-item';
import { ToggleBlock } from './toggle-block';
import type { TriggerKeyHandler } from './triggerPlugin';
import { WikiLink } from './wiki-link';
import type { WikiLinkNoteSource } from './wikiLinkNotes';
import { WikilinkSuggestion } from './wikilink-suggestion';
import './document.css';

export const EDITOR_PLACEHOLDER = 'Start writing...';

export const LINK_HTML_ATTRIBUTES = {
  target: '_blank',
  rel: 'noopener noreferrer nofollow',
  class: 'text-text-link underline cursor-pointer',
};

/**
 * The editor's built-in parts to leave out. `delete` works out, after every change, which nodes
 * were deleted, for deletion events that nothing here listens to.
 */
export const EDITOR_CORE_EXTENSIONS = { delete: false } as const;

export interface EditorExtensionOptions {
  /** Attachment read of the active storage provider; without it attachment images stay empty. */
  readAttachment?: ReadAttachment | null;
  /** Note lookup, open and create for wikilinks; without it every wikilink draws as missing. */
  notes?: WikiLinkNoteSource | null;
  /** Keys for the slash menu, called only while the slash trigger is active. */
  onSlashKeyDown?: TriggerKeyHandler | null;
  /** Keys for the wikilink pop-up, called only while the `[[` trigger is active. */
  onWikilinkKeyDown?: TriggerKeyHandler | null;
  /** Opens an external link. Default: a new window without opener access. */
  openExternalLink?: (url: string) => void;
  /** Placeholder of the empty document. Default: "Start writing...". */
  placeholder?: string;
}

/** The note editor's extensions, in order, with their settings. Create one list per editor. */
export function createEditorExtensions(options: EditorExtensionOptions = {}): AnyExtension[] {
  return [
    StarterKit.configure({
      horizontalRule: false,
      link: {
        openOnClick: false,
        defaultProtocol: 'https',
        HTMLAttributes: LINK_HTML_ATTRIBUTES,
      },
    }),
    HorizontalRule,
    Placeholder.configure({
      placeholder: options.placeholder ?? EDITOR_PLACEHOLDER,
      showOnlyWhenEditable: true,
    }),
    TaskList,
    TaskItem,
    Table.configure({ resizable: true }),
    TableRow,
    TableCell,
    TableHeader,
    Image.configure({ inline: true, readAttachment: options.readAttachment ?? null }),
    Typography,
    LinkClickHandler.configure(
      options.openExternalLink ? { openExternal: options.openExternalLink } : {},
    ),
    LinkAutolinkWarmup,
    MathInline,
    MathBlock,
    WikiLink.configure({ notes: options.notes ?? null }),
    WikilinkSuggestion.configure({ onKeyDown: options.onWikilinkKeyDown ?? null }),
    MermaidBlock,
    Callout,
    ToggleBlock,
    FootnoteReference,
    FootnoteDefinition,
    RawHtmlBlock,
    RawHtmlInline,
    SlashCommands.configure({ onKeyDown: options.onSlashKeyDown ?? null }),
  ];
}
