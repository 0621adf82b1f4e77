import { useUIStore } from '../../state/uiStore';

/** "?" in the editor's top bar: toggles the feature guide and shows whether it is open. */
export function FeatureGuideButton() {
  const open = useUIStore((s) => s.featureGuideOpen);
  return (
    <button
      type="button"
      className={`topbar-btn feature-guide-btn${open ? ' is-active' : ''}`}
      title="Feature guide (F1)"
      aria-label="Feature guide (F1)"
      aria-pressed={open}
      onClick={() => useUIStore.getState().toggleFeatureGuide()}
    >
      ?
    </button>
  );
}
