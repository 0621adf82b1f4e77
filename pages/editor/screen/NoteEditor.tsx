import { EditorContent } from '@tiptap/react';
import { useEffect, useMemo, useRef, useSyncExternalStore, type CSSProperties, type ReactNode } from 'react';
import { sanitizeHtml } from '../../markdown/sanitize';
import { editorBackgroundVar, editorWidthClass } from '../../state/editorAppearance';
import { useSettingsStore } from '../../state/settingsStore';
import { useUIStore } from '../../state/uiStore';
import { useNoteStore } from '../../workspace/notes/noteStore';
import { useWideLayout } from '../../workspace/sidebar/useWideLayout';
import { focusDocumentStart } from './editorCommands';
import { FormattingBar } from './FormattingBar';
import { MarkdownPreview } from './MarkdownPreview';
import { MarkdownTextArea, type MarkdownTextAreaHandle } from './MarkdownTextArea';
import { visibleTab } from './modes';
import { noteFontStack } from './noteFont';
import { hasModKey } from './platformKeys';
import { SelectionMenu } from './SelectionMenu';
import type { EditorScreenSlots, NoteFieldControls } from './slots';
import { SplitView } from './SplitView';
import { TitleField } from './TitleField';
import { onTitleFocusRequest, takeTitleFocus } from './titleFocus';
import { TagIcon } from './toolbarIcons';
import { TopBar } from './TopBar';
import { useKeptScroll } from './useKeptScroll';
import { useNoteSession, type LiveText, type NoteSession } from './useNoteSession';
import { usePublishedEditor } from './usePublishedEditor';
import { useRichEditor } from './useRichEditor';
import { WordCount } from './WordCount';

export interface NoteEditorProps {
  slots: EditorScreenSlots;
  /** HTML of an old version to show instead of the body (dimmed, read only). */
  versionPreviewHtml?: string | null;
  /** Replaces the body while versions are compared. */
  diffView?: ReactNode;
  /** The open note is locked: its text stays out of the page. */
  locked: boolean;
}

/** The open note: bars, title, body in the current mode, word count and the split view. */
export function NoteEditor({ slots, versionPreviewHtml, diffView, locked }: NoteEditorProps) {
  const mode = useUIStore((s) => s.editorMode);
  const showPreview = useUIStore((s) => s.showMarkdownPreview);
  const frontmatterOpen = useUIStore((s) => s.frontmatterOpen);
  const fontSize = useSettingsStore((s) => s.fontSize);
  const editorWidth = useSettingsStore((s) => s.editorWidth);
  const background = useSettingsStore((s) => s.editorBackground);
  const backgroundCustom = useSettingsStore((s) => s.editorBackgroundCustom);
  const showLineNumbers = useSettingsStore((s) => s.showLineNumbers);
  const strikeChecked = useSettingsStore((s) => s.strikethroughCheckedTasks);
  const attachmentPosition = useSettingsStore((s) => s.attachmentPosition);
  const splitNoteId = useNoteStore((s) => s.splitNoteId);
  const wide = useWideLayout();

  const linkShortcutRef = useRef<(() => boolean) | null>(null);
  const textAreaRef = useRef<MarkdownTextAreaHandle>(null);
  const sessionRef = useRef<NoteSession | null>(null);
  const editor = useRichEditor(
    {
      onDocChange: () => sessionRef.current?.documentChanged(),
      onKeyDown: (event) => {
        if (event.key.toLowerCase() !== 'k' || !hasModKey(event) || event.shiftKey || event.altKey) return false;
        if (!linkShortcutRef.current?.()) return false;
        // The selection menu's link editor wins over the page's own Mod-K.
        event.stopPropagation();
        return true;
      },
    },
    'Note body',
  );
  const session = useNoteSession(editor, mode, locked);
  sessionRef.current = session;
  const { meta, noteId } = session;
  // Without a loaded note the editor stays alive, out of sight.
  const hidden = noteId === null;

  usePublishedEditor(editor, session, mode);

  const titleRef = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (noteId === null) return;
    const selectTitle = () => {
      if (!takeTitleFocus(noteId)) return;
      titleRef.current?.focus();
      titleRef.current?.select();
    };
    selectTitle();
    return onTitleFocusRequest(selectTitle);
  }, [noteId]);

  useEffect(() => {
    if (session.markdownRevision.caret !== null) textAreaRef.current?.focus(session.markdownRevision.caret);
  }, [session.markdownRevision]);

  const versionShown = versionPreviewHtml != null || diffView != null;
  // An old version takes the place of the body in every mode.
  const tab = visibleTab(mode, showPreview);
  const layout = versionShown ? 'version' : tab;
  // The rich document keeps its scroll position while the Markdown text is shown.
  const scrollRef = useKeptScroll<typeof layout>(layout, 'rich');
  const versionHtml = useMemo(() => (versionPreviewHtml ? sanitizeHtml(versionPreviewHtml) : ''), [versionPreviewHtml]);

  const controls: FieldControls | null =
    noteId === null
      ? null
      : {
          noteId,
          tags: meta.tags,
          setTags: session.setTags,
          fontFamily: meta.fontFamily,
          setFontFamily: session.setFontFamily,
          coverImage: meta.coverImage,
          setCoverImage: session.setCoverImage,
        };

  const { metadataPanel: metadataSlot, coverImage: coverSlot } = slots;
  const metadataPanel =
    controls && metadataSlot ? (
      <WithNoteTimes
        controls={controls}
        render={(fields) => metadataSlot({ ...fields, collapsed: !frontmatterOpen, onToggle: () => useUIStore.getState().toggleFrontmatter() })}
      />
    ) : null;
  const attachmentBar = noteId !== null && slots.attachmentBar ? slots.attachmentBar(noteId) : null;

  const rootClass = [
    'editor-screen',
    showLineNumbers ? 'show-line-numbers' : '',
    strikeChecked ? 'strikethrough-checked-tasks' : '',
  ]
    .filter(Boolean)
    .join(' ');
  const rootStyle = {
    '--editor-font-size': `${fontSize}px`,
    '--editor-font-family': noteFontStack(meta.fontFamily),
  } as CSSProperties;
  const columnStyle: CSSProperties = {
    maxWidth: editorWidthClass(editorWidth),
    background: editorBackgroundVar(background, backgroundCustom),
  };

  const focusBody = () => {
    if (mode === 'markdown') textAreaRef.current?.focus(0);
    else focusDocumentStart(editor);
  };
  const title = <TitleField value={meta.title} onChange={session.setTitle} onLeave={focusBody} fieldRef={titleRef} />;
  const textArea = (
    <MarkdownTextArea
      ref={textAreaRef}
      text={session.markdown.get}
      revision={session.markdownRevision}
      onChange={session.typeMarkdown}
      showLineNumbers={showLineNumbers}
    />
  );
  const below = (
    <div className="editor-below" style={{ maxWidth: columnStyle.maxWidth }}>
      <WordCount editor={editor} mode={mode} markdown={session.markdown} />
      {noteId !== null && slots.belowBody?.(noteId, meta.title)}
    </div>
  );

  return (
    <div className={rootClass} style={rootStyle} hidden={hidden}>
      <TopBar
        status={session.status}
        left={
          <>
            {slots.featureGuideButton}
            {slots.draftsControl}
          </>
        }
        beforeSplit={
          <>
            {slots.voiceNoteButton}
            {slots.metadataPanel && (
              <button
                type="button"
                className={`topbar-btn${frontmatterOpen ? ' is-active' : ''}`}
                title="Note metadata"
                aria-label="Note metadata"
                aria-pressed={frontmatterOpen}
                onClick={() => useUIStore.getState().toggleFrontmatter()}
              >
                <TagIcon />
              </button>
            )}
          </>
        }
        afterSplit={<TopBarTrailing slots={slots} />}
        splitAvailable={wide}
      />
      {layout === 'rich' && <FormattingBar editor={editor} aiActionMenu={slots.aiActionMenu?.(editor)} />}
      <div className="editor-screen__body">
        <div className="editor-screen__main">
          {layout === 'preview' && (
            <div className="markdown-split">
              <section className="markdown-split__pane" aria-label="Editor">
                <h2 className="markdown-split-header">Editor</h2>
                <div className="markdown-split__editor">
                  {title}
                  {metadataPanel}
                  {textArea}
                  {below}
                </div>
              </section>
              <section className="markdown-split__pane" aria-label="Preview">
                <h2 className="markdown-split-header">Preview</h2>
                <LivePreview title={meta.title} markdown={session.markdown} />
              </section>
            </div>
          )}
          <div ref={scrollRef} className={`editor-scroll${layout === 'markdown' ? ' editor-scroll--markdown' : ''}`} hidden={layout === 'preview'}>
            <div
              className={`editor-column${layout === 'markdown' ? ' editor-column--markdown' : ''}${background !== 'none' ? ' editor-column--tinted' : ''}`}
              style={columnStyle}
            >
              {layout === 'rich' && attachmentPosition === 'top' && attachmentBar}
              {layout === 'rich' && controls && coverSlot && <WithNoteTimes controls={controls} render={coverSlot} />}
              {layout !== 'preview' && title}
              {layout !== 'preview' && metadataPanel}
              {versionShown && (diffView ?? <div className="editor-content version-preview" dangerouslySetInnerHTML={{ __html: versionHtml }} />)}
              {layout === 'markdown' && textArea}
              <div className="rich-editor" hidden={layout !== 'rich'}>
                <EditorContent editor={editor} />
              </div>
              {layout === 'rich' && attachmentPosition === 'bottom' && attachmentBar}
            </div>
            {layout !== 'preview' && below}
          </div>
        </div>
        {splitNoteId !== null && wide && <SplitView />}
      </div>
      {layout === 'rich' && !hidden && (
        <>
          <SelectionMenu editor={editor} linkShortcutRef={linkShortcutRef} aiActionMenu={slots.aiActionMenu?.(editor)} />
          {slots.editorPopups?.(editor)}
        </>
      )}
    </div>
  );
}

type FieldControls = Omit<NoteFieldControls, 'createdAt' | 'updatedAt'>;

/** Hands a slot the note's times, which every save changes: only the slot renders again. */
function WithNoteTimes({ controls, render }: { controls: FieldControls; render: (controls: NoteFieldControls) => ReactNode }) {
  const createdAt = useNoteStore((s) => (s.activeNote?.id === controls.noteId ? s.activeNote.createdAt : ''));
  const updatedAt = useNoteStore((s) => (s.activeNote?.id === controls.noteId ? s.activeNote.updatedAt : ''));
  return render({ ...controls, createdAt, updatedAt });
}

/** The preview follows the typed text without the screen around it rendering again. */
function LivePreview({ title, markdown }: { title: string; markdown: LiveText }) {
  const text = useSyncExternalStore(markdown.subscribe, markdown.get);
  return <MarkdownPreview title={title} markdown={text} />;
}

function TopBarTrailing({ slots }: { slots: EditorScreenSlots }) {
  const group = [slots.aiChatButton, slots.revertButton, slots.exportMenu].some(Boolean);
  return (
    <>
      {slots.outlineButton}
      {slots.versionHistoryButton}
      {group && <span className="topbar-separator" aria-hidden="true" />}
      {slots.aiChatButton}
      {slots.revertButton}
      {slots.exportMenu}
    </>
  );
}
