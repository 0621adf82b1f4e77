import { useEffect, useMemo, useRef, useState } from 'react';
import { Modal } from '../../shell/Modal';
import { useUIStore } from '../../state/uiStore';
import { categoryCounts, filterGuide, GUIDE_CATEGORIES, type GuideEntry, type GuideFilterCategory } from './guideEntries';
import './guide.css';

const COUNTS = categoryCounts();
const CATEGORIES: GuideFilterCategory[] = ['All', ...GUIDE_CATEGORIES];

/** The searchable catalogue of features, shown while the UI store's `featureGuideOpen` is on. */
export function FeatureGuide() {
  const open = useUIStore((s) => s.featureGuideOpen);
  if (!open) return null;
  return <FeatureGuideDialog onClose={() => useUIStore.getState().setFeatureGuideOpen(false)} />;
}

function FeatureGuideDialog({ onClose }: { onClose: () => void }) {
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState<GuideFilterCategory>('All');
  const searchRef = useRef<HTMLInputElement>(null);
  const shown = useMemo(() => filterGuide(search, category), [search, category]);

  useEffect(() => {
    const timer = setTimeout(() => searchRef.current?.focus(), 100);
    return () => clearTimeout(timer);
  }, []);

  const choose = (next: GuideFilterCategory) => {
    setCategory(next);
    setSearch('');
  };

  return (
    <Modal
      open
      onClose={onClose}
      title="Feature Guide"
      width="xl"
      className="feature-guide"
      initialFocusRef={searchRef}
      footer={
        <div className="feature-guide__footer">
          <span>
            {shown.length} {shown.length === 1 ? 'feature' : 'features'}
          </span>
          <span>Press F1 to toggle</span>
        </div>
      }
    >
      <input
        ref={searchRef}
        type="search"
        className="feature-guide__search"
        placeholder="Search features..."
        aria-label="Search features"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <div className="feature-guide__layout">
        <nav className="feature-guide__categories" aria-label="Categories">
          {CATEGORIES.map((name) => (
            <button
              key={name}
              type="button"
              className={`feature-guide__category${name === category ? ' is-active' : ''}`}
              aria-pressed={name === category}
              onClick={() => choose(name)}
            >
              <span>{name}</span>
              <span className="feature-guide__count">({COUNTS.get(name)})</span>
            </button>
          ))}
        </nav>
        <div className="feature-guide__entries">
          {shown.length === 0 ? (
            <p className="feature-guide__empty">No features match “{search}”</p>
          ) : (
            <ul className="feature-guide__grid">
              {shown.map((entry) => (
                <GuideCard key={entry.id} entry={entry} />
              ))}
            </ul>
          )}
        </div>
      </div>
    </Modal>
  );
}

function GuideCard({ entry }: { entry: GuideEntry }) {
  return (
    <li className="guide-card" data-entry={entry.id}>
      <div className="guide-card__head">
        <h3 className="guide-card__title">{entry.title}</h3>
        {entry.shortcut && <kbd className="guide-card__key">{entry.shortcut}</kbd>}
      </div>
      <p className="guide-card__description">{entry.description}</p>
      <p className="guide-card__how">
        <strong>How to: </strong>
        {entry.howTo}
      </p>
    </li>
  );
}
