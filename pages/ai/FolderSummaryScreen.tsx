import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { markdownToHtml, sanitizeHtml } from '../markdown';
import { LockIcon, SparklesIcon } from '../shell/icons';
import { FolderIcon } from './aiIcons';
import { getFileSystemProvider } from '../storage/activeStorage';
import type { FolderSummaryEntry } from '../storage/format/types';
import { useWorkspaceStore } from '../state/workspaceStore';
import { folderColor, folderName } from '../workspace/notes/folderTree';
import { useNoteStore } from '../workspace/notes/noteStore';
import { configuredProvider, streamAI, UnknownProviderError } from './aiSession';
import { isAIConfigured, useAIStore } from './aiStore';
import { countChangedNotes, generatedWhen, noteCount, notesDirectlyIn, summaryRecord, summaryUserMessage, SUMMARY_SYSTEM_PROMPT } from './folderSummary';
import { noteLockedForAI, useFolderLockedForAI } from './lockGate';

type Stage =
  | { kind: 'loading' }
  | { kind: 'no-ai' }
  | { kind: 'empty-folder' }
  | { kind: 'ready' }
  | { kind: 'generating'; text: string }
  | { kind: 'cached'; record: FolderSummaryEntry }
  | { kind: 'error'; message: string; retry: boolean };

function Markdown({ text }: { text: string }) {
  const html = useMemo(() => sanitizeHtml(markdownToHtml(text)), [text]);
  return <div className="folder-summary__markdown" dangerouslySetInnerHTML={{ __html: html }} />;
}

/** The summary screen of a folder; remount it (key) when the folder changes. */
export function FolderSummaryScreen({ folderPath }: { folderPath: string }) {
  const folders = useWorkspaceStore((s) => s.folders);
  const allNotes = useNoteStore((s) => s.notes);
  const notes = useMemo(() => notesDirectlyIn(allNotes, folderPath), [allNotes, folderPath]);
  const configured = useAIStore((s) => isAIConfigured(s));
  const [stage, setStage] = useState<Stage>({ kind: 'loading' });
  const alive = useRef(true);
  const run = useRef<AbortController | null>(null);
  const locked = useFolderLockedForAI(folderPath);

  const position = folders.findIndex((f) => f.path === folderPath);
  const folder = folders[position];
  const color = folder ? folderColor(folder, position) : 'blue';
  const name = folderName(folderPath, folders);
  const count = notes.length;

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      run.current?.abort();
    };
  }, []);

  useEffect(() => {
    if (locked) return;
    const provider = getFileSystemProvider();
    if (!provider) {
      setStage({ kind: 'loading' });
      return;
    }
    let current = true;
    provider
      .getFolderSummary(folderPath)
      .catch(() => null)
      .then((record) => {
        if (!current || !alive.current) return;
        setStage((prev) => {
          if (prev.kind === 'generating') return prev;
          if (count === 0) return { kind: 'empty-folder' };
          if (record) return { kind: 'cached', record };
          return configured ? { kind: 'ready' } : { kind: 'no-ai' };
        });
      });
    return () => {
      current = false;
    };
  }, [folderPath, count, configured, locked]);

  const generate = useCallback(async () => {
    if (!isAIConfigured(useAIStore.getState())) return;
    const provider = getFileSystemProvider();
    if (!provider) return;
    try {
      configuredProvider('Unknown AI provider');
    } catch (error) {
      if (error instanceof UnknownProviderError) setStage({ kind: 'error', message: error.message, retry: false });
      return;
    }
    run.current?.abort();
    const controller = new AbortController();
    run.current = controller;
    const live = () => alive.current && run.current === controller;
    setStage({ kind: 'generating', text: '' });
    try {
      const metas = notesDirectlyIn(useNoteStore.getState().notes, folderPath);
      const lockedIds = new Set(metas.filter((n) => noteLockedForAI(n)).map((n) => n.id));
      const sent = (await provider.getNotePlaintextSnippetsFull(folderPath)).filter((s) => !lockedIds.has(s.id));
      if (!live()) return;
      if (sent.length === 0) {
        setStage({ kind: 'empty-folder' });
        return;
      }
      let text = '';
      let failure: Error | null = null;
      let reply: string | null = null;
      await streamAI(
        [
          { role: 'system', content: SUMMARY_SYSTEM_PROMPT },
          { role: 'user', content: summaryUserMessage(name, sent) },
        ],
        {
          onToken: (token) => {
            text += token;
            if (live()) setStage({ kind: 'generating', text });
          },
          onDone: (full) => {
            reply = full;
          },
          onError: (error) => {
            failure = error;
          },
        },
        controller.signal,
      );
      if (!live()) return;
      if (failure) {
        setStage({ kind: 'error', message: (failure as Error).message, retry: true });
        return;
      }
      const stamps = notesDirectlyIn(useNoteStore.getState().notes, folderPath).filter((n) => !lockedIds.has(n.id));
      const record = summaryRecord(reply ?? text, sent, stamps, new Date());
      await provider.saveFolderSummary(folderPath, record);
      if (live()) setStage({ kind: 'cached', record });
    } catch (error) {
      if (live()) setStage({ kind: 'error', message: (error instanceof Error && error.message) || 'Failed to generate summary', retry: true });
    }
  }, [folderPath, name]);

  const changed = stage.kind === 'cached' ? countChangedNotes(stage.record, notes) : 0;

  return (
    <div className="folder-summary" data-folder-color={color} style={{ ['--folder-color' as string]: `var(--color-folder-${color})` }}>
      <header className="folder-summary__header">
        <span className="folder-summary__icon" aria-hidden="true">
          <FolderIcon size={22} />
        </span>
        <div>
          <h1 className="folder-summary__name">{name}</h1>
          <p className="folder-summary__sub">
            <SparklesIcon size={14} /> AI Summary <span className="folder-summary__badge">{noteCount(count)}</span>
          </p>
        </div>
      </header>
      {locked ? (
        <div className="folder-summary__card folder-summary__card--center">
          <LockIcon size={28} />
          <p>This folder is locked. Enter your PIN to see its summary.</p>
        </div>
      ) : (
        <StageCard stage={stage} count={count} changed={changed} configured={configured} onGenerate={() => void generate()} />
      )}
    </div>
  );
}

interface StageCardProps {
  stage: Stage;
  count: number;
  changed: number;
  configured: boolean;
  onGenerate: () => void;
}

function StageCard({ stage, count, changed, configured, onGenerate }: StageCardProps) {
  switch (stage.kind) {
    case 'loading':
      return null;
    case 'no-ai':
      return (
        <div className="folder-summary__card folder-summary__card--center">
          <span className="folder-summary__robot" aria-hidden="true">🤖</span>
          <p>Configure an AI provider in Settings to generate folder summaries.</p>
        </div>
      );
    case 'empty-folder':
      return (
        <div className="folder-summary__card folder-summary__card--center">
          <p>This folder is empty. Add some notes to generate a summary.</p>
        </div>
      );
    case 'ready':
      return (
        <div className="folder-summary__card folder-summary__card--center">
          <span className="folder-summary__art" aria-hidden="true">
            <SparklesIcon size={34} />
          </span>
          <p>Discover themes, action items, and insights across your notes.</p>
          <button type="button" className="btn folder-summary__generate" onClick={onGenerate}>
            Generate Summary
          </button>
        </div>
      );
    case 'generating':
      return (
        <div className="folder-summary__card folder-summary__card--working">
          <div className="folder-summary__stripe" />
          <div className="folder-summary__progress" aria-hidden="true" />
          <p className="folder-summary__analyzing">Analyzing {noteCount(count)}...</p>
          {stage.text && <Markdown text={stage.text} />}
        </div>
      );
    case 'cached':
      return (
        <div className="folder-summary__card">
          {changed > 0 && configured && (
            <div className="folder-summary__stale" role="status">
              <span>{noteCount(changed)} changed since this summary</span>
              <button type="button" className="btn btn--small" onClick={onGenerate}>
                Refresh
              </button>
            </div>
          )}
          <Markdown text={stage.record.summary} />
          <footer className="folder-summary__footer">
            <span>Generated {generatedWhen(stage.record.generatedAt, new Date())}</span>
            {configured && (
              <button type="button" className="btn btn--ghost btn--small" onClick={onGenerate}>
                Regenerate
              </button>
            )}
          </footer>
        </div>
      );
    case 'error':
      return (
        <div className="folder-summary__card folder-summary__card--error" role="alert">
          <p>{stage.message}</p>
          {stage.retry && (
            <button type="button" className="btn btn--small" onClick={onGenerate}>
              Retry
            </button>
          )}
        </div>
      );
  }
}
