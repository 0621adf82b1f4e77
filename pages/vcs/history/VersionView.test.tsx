import { afterEach, describe, expect, it } from 'vitest';
import { renderInto } from '../../storage/vaults/testing/dom';
import { versionBodyHtml } from './lineDiff';
import { DiffView, VersionPreview } from './VersionView';

let view: ReturnType<typeof renderInto> | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
});

describe('the version shown in the editor area', () => {
  it('shows a repository version sanitised, raw HTML revealed but never run', () => {
    const body = '# Old title\n\n<kbd>Ctrl</kbd> then\n\n<img src="x" onerror="window.__ran = 1">\n\n<script>window.__ran = 2</script>';
    view = renderInto(<VersionPreview date="2025-01-10T12:00:00.000Z" html={versionBodyHtml(body)} />);
    const preview = document.querySelector('.version-preview')!;
    expect(preview.querySelector('kbd')?.textContent).toBe('Ctrl');
    expect(preview.innerHTML).not.toMatch(/onerror|<script/i);
    expect(preview.querySelector('h1')).toBeNull();
    expect(document.querySelector('.version-banner')?.textContent).toMatch(/^Viewing version from .*2025/);
  });

  it('numbers every row, counts changes and says when nothing differs', () => {
    view = renderInto(
      <DiffView
        date="2025-01-10T12:00:00.000Z"
        lines={[
          { type: 'unchanged', content: 'a' },
          { type: 'removed', content: 'b' },
          { type: 'added', content: 'B' },
          { type: 'unchanged', content: '' },
        ]}
      />,
    );
    const rows = Array.from(document.querySelectorAll('.diff-line')).map((r) => r.textContent);
    expect(rows).toEqual(['1 a', '2-b', '3+B', '4 \u00a0']);
    expect(document.querySelector('.diff-view__added')?.textContent).toBe('+1');
    expect(document.querySelector('.diff-view__removed')?.textContent).toBe('-1');
    view.unmount();
    view = renderInto(<DiffView date="2025-01-10T12:00:00.000Z" lines={[]} />);
    expect(document.querySelector('.diff-view')?.textContent).toContain('No differences found');
    expect(document.querySelector('.diff-view__added')).toBeNull();
  });
});
