import { forwardRef, memo, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { countLines } from './lineNumbers';
import { markdownKeyEdit, type TextEdit } from './markdownKeys';
import { hasModKey } from './platformKeys';

export interface MarkdownTextAreaProps {
  /** The text as it stands; read when the text area appears and when `revision` changes. */
  text: () => string;
  /** A new value each time the screen sets the text; typing changes neither. */
  revision: unknown;
  onChange: (text: string) => void;
  showLineNumbers: boolean;
}

export interface MarkdownTextAreaHandle {
  focus: (caret?: number) => void;
}

/**
 * Applies an edit through the browser's own text insertion when it can, so the text area's undo
 * history keeps it; otherwise sets the text directly.
 */
function applyEdit(area: HTMLTextAreaElement, edit: TextEdit, onChange: (text: string) => void): void {
  area.setSelectionRange(edit.from, edit.to);
  const inserted =
    edit.insert === '' && edit.from === edit.to
      ? true
      : typeof document.execCommand === 'function' &&
        (edit.insert === '' ? document.execCommand('delete') : document.execCommand('insertText', false, edit.insert));
  if (!inserted) {
    area.value = area.value.slice(0, edit.from) + edit.insert + area.value.slice(edit.to);
    onChange(area.value);
  }
  area.setSelectionRange(edit.selectionStart, edit.selectionEnd);
}

/** The Markdown mode's text area, with list and formatting keys and an optional line-number gutter. */
export const MarkdownTextArea = memo(
  forwardRef<MarkdownTextAreaHandle, MarkdownTextAreaProps>(function MarkdownTextArea({ text, revision, onChange, showLineNumbers }, ref) {
    const areaRef = useRef<HTMLTextAreaElement>(null);
    const gutterRef = useRef<HTMLDivElement>(null);
    const [lineCount, setLineCount] = useState(1);
    const lines = showLineNumbers ? lineCount : 0;
    const numbers = useMemo(() => Array.from({ length: lines }, (_, i) => i + 1).join('\n'), [lines]);

    useImperativeHandle(ref, () => ({
      focus: (caret) => {
        const area = areaRef.current;
        if (!area) return;
        area.focus();
        if (caret !== undefined) area.setSelectionRange(caret, caret);
      },
    }));

    // Uncontrolled, and without a default value (React would read it back on every update):
    // typing changes the text area, which reports it; text set by the screen is put in here.
    useLayoutEffect(() => {
      const area = areaRef.current;
      const current = text();
      if (area && area.value !== current) area.value = current;
      // Read when the screen set it, not on every render.
    }, [revision]);

    // Lines are counted while the gutter shows them.
    const report = (text: string) => {
      if (showLineNumbers) setLineCount(countLines(text));
      onChange(text);
    };
    useLayoutEffect(() => {
      if (showLineNumbers && areaRef.current) setLineCount(countLines(areaRef.current.value));
    }, [showLineNumbers, revision]);

    useLayoutEffect(() => {
      if (gutterRef.current && areaRef.current) gutterRef.current.scrollTop = areaRef.current.scrollTop;
    }, [lines]);

    const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
      const area = event.currentTarget;
      if (event.nativeEvent.isComposing) return;
      // The text is read only for a key that edits it: reading copies the whole note.
      const edit = markdownKeyEdit(
        {
          get text() {
            return area.value;
          },
          selectionStart: area.selectionStart,
          selectionEnd: area.selectionEnd,
        },
        { key: event.key, shiftKey: event.shiftKey, altKey: event.altKey, modKey: hasModKey(event) },
      );
      if (!edit) return;
      event.preventDefault();
      applyEdit(area, edit, report);
    };

    return (
      <div className={`markdown-editor-frame${showLineNumbers ? ' has-line-numbers' : ''}`}>
        {showLineNumbers && (
          <div ref={gutterRef} className="markdown-line-numbers" aria-hidden="true">
            {numbers}
          </div>
        )}
        <textarea
          ref={areaRef}
          className="markdown-editor"
          aria-label="Markdown"
          placeholder="Write markdown here..."
          spellCheck={false}
          // Not kept for the page's history: the browser would copy the whole text every second.
          autoComplete="off"
          wrap={showLineNumbers ? 'off' : 'soft'}
          onChange={(event) => report(event.target.value)}
          onKeyDown={onKeyDown}
          onScroll={(event) => {
            if (gutterRef.current) gutterRef.current.scrollTop = event.currentTarget.scrollTop;
          }}
        />
      </div>
    );
  }),
);
