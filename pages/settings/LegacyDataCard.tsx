import { useEffect, useState } from 'react';
import { Modal } from '../shell/Modal';
import { useToastStore } from '../state/toastStore';
import { countLegacyNotes, deleteLegacyDatabase } from '../storage/legacyDatabase';
import { errorMessage } from './controls';

export interface LegacyDatabase {
  count(): Promise<number>;
  remove(): Promise<void>;
}

const BROWSER_DATABASE: LegacyDatabase = { count: countLegacyNotes, remove: deleteLegacyDatabase };

/** "Legacy Data": offered while the notes database of the first versions still holds notes. */
export function LegacyDataCard({ database = BROWSER_DATABASE }: { database?: LegacyDatabase }) {
  const [count, setCount] = useState(0);
  const [asking, setAsking] = useState(false);
  const [clearing, setClearing] = useState(false);

  useEffect(() => {
    let alive = true;
    database
      .count()
      .then((n) => alive && setCount(n))
      .catch((error: unknown) => console.error('Failed to look for old notes:', error));
    return () => {
      alive = false;
    };
  }, [database]);

  if (count === 0) return null;

  const clear = async () => {
    setAsking(false);
    setClearing(true);
    try {
      await database.remove();
      setCount(0);
    } catch (error) {
      useToastStore.getState().addToast(errorMessage(error, 'Could not delete the old notes'), 'error');
    } finally {
      setClearing(false);
    }
  };

  const notes = count === 1 ? '1 old note' : `${count} old notes`;
  return (
    <section className="settings-card" aria-labelledby="legacy-data-title">
      <h2 id="legacy-data-title" className="settings-card__title">
        Legacy Data
      </h2>
      <p className="settings-block__text">Old browser-stored notes were found. If you&apos;ve already migrated, you can safely clear this data.</p>
      <button type="button" className="btn btn--secondary btn--small" disabled={clearing} onClick={() => setAsking(true)}>
        {clearing ? 'Clearing...' : 'Clear Legacy Data'}
      </button>
      <Modal
        open={asking}
        onClose={() => setAsking(false)}
        title="Clear legacy data?"
        width="sm"
        footer={
          <>
            <button type="button" className="btn btn--secondary btn--small" onClick={() => setAsking(false)}>
              Cancel
            </button>
            <button type="button" className="btn btn--primary btn--small settings-btn-danger" onClick={() => void clear()}>
              Delete {notes}
            </button>
          </>
        }
      >
        <p>
          This deletes the {notes} kept in this browser by earlier versions of Scrivlo. Notes in your vault are not touched. This cannot be undone.
        </p>
      </Modal>
    </section>
  );
}
