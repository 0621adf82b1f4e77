import { GitBranchIcon } from '../shell/icons';

/** A note as it sits on disk: the landing page's illustration. Decorative. */
export function NotePreview() {
  return (
    <figure className="note-preview" aria-label="A note stored as a Markdown file">
      <div className="note-preview__window">
        <div className="note-preview__bar">
          <span className="note-preview__dots" aria-hidden="true">
            <i />
            <i />
            <i />
          </span>
          <span className="note-preview__path">ideas/second-brain.md</span>
        </div>
        <pre className="note-preview__source">
          <code>
            <span className="md-fm">---</span>
            {'\n'}
            <span className="md-key">tags</span>
            <span className="md-fm">: [ideas, reading]</span>
            {'\n'}
            <span className="md-key">created</span>
            <span className="md-fm">: 2025-01-10T12:00:00.000Z</span>
            {'\n'}
            <span className="md-fm">---</span>
            {'\n\n'}
            <span className="md-heading"># Second brain</span>
            {'\n\n'}
            {'Capture first, organise later. Link ideas\nlike '}
            <span className="md-link">[[Zettelkasten]]</span>
            {' and they find each other.\n\n'}
            <span className="md-mark">- [x]</span>
            {' Import reading notes\n'}
            <span className="md-mark">- [ ]</span>
            {' Review the week\n\n'}
            <span className="md-mark">&gt; [!tip]</span>
            {' Plain files\n'}
            <span className="md-mark">&gt;</span>
            {' Readable in any editor, for good.'}
          </code>
        </pre>
      </div>
      <figcaption className="note-preview__commit">
        <GitBranchIcon size={16} />
        <span>
          <strong>Update 3 files</strong> · committed just now
        </span>
      </figcaption>
    </figure>
  );
}
