import { afterEach, describe, expect, it } from 'vitest';
import { LEGACY_DB_NAME } from '../storage/legacyDatabase';
import { button, click, maybeButton, renderInto, text, waitFor } from '../storage/vaults/testing/dom';
import { LegacyDataCard } from './LegacyDataCard';

function createLegacyDatabase(notes: number): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(LEGACY_DB_NAME, 1);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore('notes', { keyPath: 'id' });
      for (let i = 0; i < notes; i++) store.add({ id: `n${i}`, title: `Note ${i}` });
    };
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
    request.onerror = () => reject(request.error);
  });
}

const databaseNames = async () => (await indexedDB.databases()).map((d) => d.name);

let view: ReturnType<typeof renderInto> | null = null;
afterEach(async () => {
  view?.unmount();
  view = null;
  await new Promise<void>((resolve) => {
    const request = indexedDB.deleteDatabase(LEGACY_DB_NAME);
    request.onsuccess = request.onerror = request.onblocked = () => resolve();
  });
});

describe('Legacy Data', () => {
  it('asks before deleting the old notes, and deletes nothing when cancelled', async () => {
    await createLegacyDatabase(2);
    view = renderInto(<LegacyDataCard />);
    await waitFor(() => expect(text()).toContain('Old browser-stored notes were found.'));

    click(button('Clear Legacy Data'));
    expect(text()).toContain('This deletes the 2 old notes');
    click(button('Cancel'));
    expect(maybeButton('Delete 2 old notes')).toBeUndefined();
    expect(await databaseNames()).toContain(LEGACY_DB_NAME);

    click(button('Clear Legacy Data'));
    click(button('Delete 2 old notes'));
    await waitFor(() => expect(text()).not.toContain('Legacy Data'));
    expect(await databaseNames()).not.toContain(LEGACY_DB_NAME);
  });

  it('is not offered when the old database is absent or empty, and looking does not create it', async () => {
    view = renderInto(<LegacyDataCard />);
    await new Promise((r) => setTimeout(r, 50));
    expect(text()).not.toContain('Legacy Data');
    expect(await databaseNames()).not.toContain(LEGACY_DB_NAME);
    view.unmount();

    await createLegacyDatabase(0);
    view = renderInto(<LegacyDataCard />);
    await new Promise((r) => setTimeout(r, 50));
    expect(text()).not.toContain('Legacy Data');
  });
});
