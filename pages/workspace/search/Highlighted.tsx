import { useMemo } from 'react';
import { splitHighlight } from './highlight';

/** A text with every occurrence of the trimmed query marked. */
export function Highlighted({ text, query }: { text: string; query: string }) {
  const runs = useMemo(() => splitHighlight(text, query), [text, query]);
  return (
    <>
      {runs.map((run, i) =>
        run.marked ? (
          <mark key={i} className="search-mark">
            {run.text}
          </mark>
        ) : (
          run.text
        ),
      )}
    </>
  );
}
