import type { Editor } from '@tiptap/core';
import { memo, useEffect, useRef, useState } from 'react';
import type { EditorMode } from '../../state/uiStore';
import { formatTextStats, textStats } from './wordCount';

export interface WordCountProps {
  editor: Editor;
  mode: EditorMode;
  markdown: string;
}

/** While typing goes on, the line is counted again at most this often. */
export const RECOUNT_INTERVAL_MS = 250;

/** The editor's text with its blocks separated by line breaks. */
export function editorText(editor: Editor): string {
  return editor.getText({ blockSeparator: '\n' });
}

/**
 * "W words · C chars · M min read" for the text of the visible mode. It is counted again after
 * every change, once the frame showing the change is out and at most every 250 ms while typing
 * goes on: counting a long note, and redrawing the line, must not slow the keystrokes down.
 */
export const WordCount = memo(function WordCount({ editor, mode, markdown }: WordCountProps) {
  const read = () => (mode === 'wysiwyg' ? editorText(editor) : markdown);
  const readRef = useRef(read);
  readRef.current = read;
  const [line, setLine] = useState(() => formatTextStats(textStats(read())));
  const [scheduler] = useState(() => createRecountScheduler(() => {
    if (!editor.isDestroyed) setLine(formatTextStats(textStats(readRef.current())));
  }));

  useEffect(() => () => scheduler.cancel(), [scheduler]);

  // A change of mode or of the Markdown text; in Rich Text, every change of the document.
  useEffect(() => {
    scheduler.schedule();
    if (mode !== 'wysiwyg') return;
    const onTransaction = ({ transaction }: { transaction: { docChanged: boolean } }) => {
      if (transaction.docChanged) scheduler.schedule();
    };
    editor.on('transaction', onTransaction);
    return () => {
      editor.off('transaction', onTransaction);
    };
  }, [editor, mode, markdown, scheduler]);

  return <p className="word-count">{line}</p>;
});

/** Runs `recount` after the next frame, and then no more often than every RECOUNT_INTERVAL_MS. */
function createRecountScheduler(recount: () => void) {
  let pending = false;
  let last = -Infinity;
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    timer = undefined;
    pending = false;
    last = performance.now();
    recount();
  };
  return {
    schedule() {
      if (pending) return;
      pending = true;
      frame = requestAnimationFrame(() => {
        frame = 0;
        timer = setTimeout(run, Math.max(0, last + RECOUNT_INTERVAL_MS - performance.now()));
      });
    },
    cancel() {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      pending = false;
    },
  };
}
