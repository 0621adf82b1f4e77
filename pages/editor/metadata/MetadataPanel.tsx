import { useState, type KeyboardEvent } from 'react';
import type { NoteFieldControls } from '../screen/slots';
import { relativeTimeLabel } from '../../workspace/notes/relativeTime';
import { useNow } from '../../workspace/notes/useNow';
import { addTag, takeCommaTags } from './tagInput';
import './metadata.css';

const FONTS = [
  { value: 'sans', label: 'Sans' },
  { value: 'serif', label: 'Serif' },
  { value: 'mono', label: 'Mono' },
  { value: 'rounded', label: 'Rounded' },
] as const;

export type MetadataPanelProps = NoteFieldControls & { collapsed: boolean; onToggle: () => void };

/** Tags, font and dates of the open note under its title. */
export function MetadataPanel({ tags, setTags, fontFamily, setFontFamily, createdAt, updatedAt, collapsed, onToggle }: MetadataPanelProps) {
  const [field, setField] = useState('');
  const now = useNow();
  const current = fontFamily ?? 'sans';

  const onChange = (text: string) => {
    if (!text.includes(',')) {
      setField(text);
      return;
    }
    const result = takeCommaTags(tags, text);
    if (result.tags.length !== tags.length) setTags(result.tags);
    setField(result.field);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      const next = addTag(tags, field);
      if (next.length !== tags.length) setTags(next);
      setField('');
    } else if (event.key === 'Backspace' && field === '' && tags.length > 0) {
      event.preventDefault();
      setTags(tags.slice(0, -1));
    }
  };

  return (
    <section className={`metadata-panel${collapsed ? ' is-collapsed' : ''}`} aria-label="Metadata">
      <button type="button" className="metadata-panel__header" aria-expanded={!collapsed} onClick={onToggle}>
        <span className={`metadata-panel__chevron${collapsed ? '' : ' is-open'}`} aria-hidden="true">
          ›
        </span>
        <span>Metadata</span>
        {collapsed && tags.length > 0 && <span className="metadata-panel__summary">{tags.join(' · ')}</span>}
      </button>
      {!collapsed && (
        <dl className="metadata-panel__rows">
          <dt>Tags</dt>
          <dd className="metadata-panel__tags">
            {tags.map((tag) => (
              <span key={tag} className="tag-chip">
                {tag}
                <button type="button" className="tag-chip__remove" aria-label={`Remove tag ${tag}`} onClick={() => setTags(tags.filter((t) => t !== tag))}>
                  ×
                </button>
              </span>
            ))}
            <input
              className="metadata-panel__tag-field"
              aria-label="Add tag"
              placeholder={tags.length === 0 ? 'Add tag...' : '+'}
              value={field}
              onChange={(event) => onChange(event.target.value)}
              onKeyDown={onKeyDown}
            />
          </dd>
          <dt>Font</dt>
          <dd className="metadata-panel__fonts" role="radiogroup" aria-label="Font">
            {FONTS.map((font) => (
              <button
                key={font.value}
                type="button"
                role="radio"
                aria-checked={current === font.value}
                className={`font-choice font-choice--${font.value}${current === font.value ? ' is-active' : ''}`}
                onClick={() => setFontFamily(font.value === 'sans' ? null : font.value)}
              >
                {font.label}
              </button>
            ))}
          </dd>
          <dt>Created</dt>
          <dd>{createdAt ? relativeTimeLabel(createdAt, now) : '—'}</dd>
          <dt>Modified</dt>
          <dd>{updatedAt ? relativeTimeLabel(updatedAt, now) : '—'}</dd>
        </dl>
      )}
    </section>
  );
}
