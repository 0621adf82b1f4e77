// Small note and folder records for the sidebar's unit tests.
import type { Folder, NoteMeta } from '../../storage/format/types';

export function meta(id: string, fields: Partial<NoteMeta> = {}): NoteMeta {
  return {
    id,
    title: id,
    folderPath: null,
    tags: [],
    isPinned: false,
    isArchived: false,
    isLocked: false,
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
    preview: '',
    ...fields,
  };
}

export function folder(path: string, sortOrder = 0, fields: Partial<Folder> = {}): Folder {
  const slash = path.lastIndexOf('/');
  return {
    path,
    name: path.slice(slash + 1),
    parentPath: slash < 0 ? null : path.slice(0, slash),
    sortOrder,
    color: null,
    icon: null,
    isLocked: false,
    ...fields,
  };
}
