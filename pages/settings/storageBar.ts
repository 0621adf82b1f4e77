// The storage bar of a GitHub vault: how full the repository is against GitHub's recommended size.

export const RECOMMENDED_GB = 5;
const KB_PER_GB = 1048576;

export type StorageLevel = 'ok' | 'filling' | 'large';

export interface StorageBarFigures {
  /** "50.0 MB / 5 GB (recommended)" */
  label: string;
  /** Fill of the bar, 0 to 100. */
  percent: number;
  level: StorageLevel;
  /** Above 80 percent the user is told to clean up. */
  warn: boolean;
}

/** The bar for a repository of `sizeKb` kilobytes, as GitHub reports its size. */
export function storageBar(sizeKb: number): StorageBarFigures {
  const kb = Number.isFinite(sizeKb) && sizeKb > 0 ? sizeKb : 0;
  const gb = kb / KB_PER_GB;
  const percent = Math.min((gb / RECOMMENDED_GB) * 100, 100);
  const size = gb < 0.1 ? `${(kb / 1024).toFixed(1)} MB` : `${gb.toFixed(2)} GB`;
  const level: StorageLevel = percent > 80 ? 'large' : percent > 50 ? 'filling' : 'ok';
  return { label: `${size} / ${RECOMMENDED_GB} GB (recommended)`, percent, level, warn: percent > 80 };
}
