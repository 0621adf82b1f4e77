import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { CloseIcon, SparklesIcon } from '../shell/icons';
import { useAIStore } from './aiStore';
import { insertIntoNote } from './insertIntoNote';
import { cancelWritingAction } from './writingActions';

/** The result of a writing action; open whenever `result` is not null. */
export function AIResultDialog() {
  const result = useAIStore((s) => s.result);
  const processing = useAIStore((s) => s.isProcessing);
  const bodyRef = useRef<HTMLDivElement>(null);
  const discard = () => useAIStore.getState().setResult(null);

  useEffect(() => {
    const body = bodyRef.current;
    if (body) body.scrollTop = body.scrollHeight;
  }, [result]);

  useEffect(() => {
    if (result === null || processing) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        discard();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [result, processing]);

  if (result === null) return null;
  return createPortal(
    <div className="ai-result-backdrop" onMouseDown={(event) => event.target === event.currentTarget && !processing && discard()}>
      <div className={`ai-result${processing ? ' ai-result--working' : ''}`} role="dialog" aria-modal="true" aria-labelledby="ai-result-title">
        <div className="ai-result__header">
          <span className="ai-result__sparkle" aria-hidden="true">
            <SparklesIcon size={18} />
          </span>
          <div className="ai-result__titles">
            <h2 id="ai-result-title" className="ai-result__title">
              {processing ? 'Working magic...' : 'AI Result'}
            </h2>
            {processing && <p className="ai-result__subtitle">Generating your content</p>}
          </div>
          {!processing && (
            <button type="button" className="icon-btn" aria-label="Close" onClick={discard}>
              <CloseIcon size={16} />
            </button>
          )}
        </div>
        <div ref={bodyRef} className="ai-result__body">
          {processing && result === '' ? (
            <span className="ai-dots" aria-label="Waiting for the reply">
              <span />
              <span />
              <span />
            </span>
          ) : (
            <p className="ai-result__text">
              {result}
              {processing && <span className="ai-caret" aria-hidden="true" />}
            </p>
          )}
        </div>
        {processing ? (
          <div className="ai-result__footer">
            <button type="button" className="btn btn--secondary" onClick={cancelWritingAction}>
              Cancel
            </button>
          </div>
        ) : (
          result !== '' && (
            <div className="ai-result__footer">
              <button type="button" className="btn btn--secondary" onClick={discard}>
                Discard
              </button>
              <button
                type="button"
                className="btn btn--primary"
                onClick={() => {
                  insertIntoNote(result);
                  discard();
                }}
              >
                Insert into note
              </button>
            </div>
          )
        )}
      </div>
    </div>,
    document.body,
  );
}
