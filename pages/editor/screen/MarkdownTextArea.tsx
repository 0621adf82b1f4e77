import { forwardRef, memo, useImperativeHandle, useLayoutEffect, useMemo, useRef, type KeyboardEvent } from 'react';
import { countLines } from './lineNumbers';
import { markdownKeyEdit, type TextEdit } from './markdownKeys';
import { hasModKey } from './platformKeys';

export interface MarkdownTextAreaProps {
  value: string;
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
  forwardRef<MarkdownTextAreaHandle, MarkdownTextAreaProps>(function MarkdownTextArea({ value, onChange, showLineNumbers }, ref) {
    const areaRef = useRef<HTMLTextAreaElement>(null);
    const gutterRef = useRef<HTMLDivElement>(null);
    const lines = useMemo(() => (showLineNumbers ? countLines(value) : 0), [showLineNumbers, value]);
    const numbers = useMemo(() => Array.from({ length: lines }, (_, i) => i + 1).join('\n'), [lines]);

    useImperativeHandle(ref, () => ({
      focus: (caret) => {
        const area = areaRef.current;
        if (!area) return;
        area.focus();
        if (caret !== undefined) area.setSelectionRange(caret, caret);
      },
    }));

    // Uncontrolled: typing changes the text area first and reaches `value` after; writing a long
    // text back on every keystroke would be wasted work. Text set by the screen is put in here.
    useLayoutEffect(() => {
      const area = areaRef.current;
      if (area && area.value !== value) area.value = value;
    }, [value]);

    useLayoutEffect(() => {
      if (gutterRef.current && areaRef.current) gutterRef.current.scrollTop = areaRef.current.scrollTop;
    }, [lines]);

    const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
      const area = event.currentTarget;
      if (event.nativeEvent.isComposing) return;
      const edit = markdownKeyEdit(
        { text: area.value, selectionStart: area.selectionStart, selectionEnd: area.selectionEnd },
        { key: event.key, shiftKey: event.shiftKey, altKey: event.altKey, modKey: hasModKey(event) },
      );
      if (!edit) return;
      event.preventDefault();
      applyEdit(area, edit, onChange);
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
          wrap={showLineNumbers ? 'off' : 'soft'}
          defaultValue={value}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={onKeyDown}
          onScroll={(event) => {
            if (gutterRef.current) gutterRef.current.scrollTop = event.currentTarget.scrollTop;
          }}
        />
      </div>
    );
  }),
);
