import { getTextBetween, getTextSerializersFromSchema, type Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode, Schema } from '@tiptap/pm/model';
import { memo, useEffect, useRef, useState } from 'react';
import type { EditorMode } from '../../state/uiStore';
import type { LiveText } from './useNoteSession';
import { createTextStatsCounter, formatTextStats, statsOf, textStats, type TextStats } from './wordCount';

export interface WordCountProps {
  editor: Editor;
  mode: EditorMode;
  /** The Markdown text, watched while the Markdown mode shows it. */
  markdown: LiveText;
}

/** While typing goes on, the line is counted again at most this often. */
export const RECOUNT_INTERVAL_MS = 250;

const BLOCK_SEPARATOR = '\n';
const serializersBySchema = new WeakMap<Schema, ReturnType<typeof getTextSerializersFromSchema>>();
/** Words and characters of each top-level block's text; unchanged blocks are the same nodes. */
const blockStats = new WeakMap<ProseMirrorNode, TextStats>();

/**
 * `textStats` of the editor's text (blocks separated by line breaks) without taking the text of
 * the whole document: blocks are counted once and remembered, so a keystroke costs the count of
 * the block it changed.
 */
export function documentStats(editor: Editor): TextStats {
  const { doc, schema } = editor.state;
  let serializers = serializersBySchema.get(schema);
  if (!serializers) {
    serializers = getTextSerializersFromSchema(schema);
    serializersBySchema.set(schema, serializers);
  }
  let words = 0;
  // Every block after the first starts with the separator, which ends the words before it.
  let chars = Math.max(0, doc.childCount - 1) * BLOCK_SEPARATOR.length;
  doc.forEach((block, offset) => {
    let stats = blockStats.get(block);
    if (!stats) {
      const range = { from: offset, to: offset + block.nodeSize };
      stats = textStats(getTextBetween(doc, range, { blockSeparator: BLOCK_SEPARATOR, textSerializers: serializers }));
      blockStats.set(block, stats);
    }
    words += stats.words;
    chars += stats.chars;
  });
  return statsOf(words, chars);
}

/**
 * "W words · C chars · M min read" for the text of the visible mode. It is counted again after
 * every change, once the frame showing the change is out and at most every 250 ms while typing
 * goes on: counting a long note, and redrawing the line, must not slow the keystrokes down.
 */
export const WordCount = memo(function WordCount({ editor, mode, markdown }: WordCountProps) {
  const [countMarkdown] = useState(createTextStatsCounter);
  const read = () => (mode === 'wysiwyg' ? documentStats(editor) : countMarkdown(markdown.get()));
  const readRef = useRef(read);
  readRef.current = read;
  const [line, setLine] = useState(() => formatTextStats(read()));
  const [scheduler] = useState(() => createRecountScheduler(() => {
    if (!editor.isDestroyed) setLine(formatTextStats(readRef.current()));
  }));

  useEffect(() => () => scheduler.cancel(), [scheduler]);

  // A change of mode; then every change of the Markdown text or of the rich document.
  useEffect(() => {
    scheduler.schedule();
    if (mode !== 'wysiwyg') return markdown.subscribe(() => scheduler.schedule());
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
