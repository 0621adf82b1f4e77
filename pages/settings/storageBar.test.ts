import { describe, expect, it } from 'vitest';
import { storageBar } from './storageBar';

describe('storageBar', () => {
  it.each([
    // kilobytes, label, percent, level, warning
    [0, '0.0 MB / 5 GB (recommended)', 0, 'ok', false],
    [51200, '50.0 MB / 5 GB (recommended)', 0.98, 'ok', false],
    // 0.1 GB exactly is the first size shown in gigabytes
    [104857.6, '0.10 GB / 5 GB (recommended)', 2, 'ok', false],
    [2.5 * 1048576, '2.50 GB / 5 GB (recommended)', 50, 'ok', false],
    [2.6 * 1048576, '2.60 GB / 5 GB (recommended)', 52, 'filling', false],
    [4 * 1048576, '4.00 GB / 5 GB (recommended)', 80, 'filling', false],
    [4.5 * 1048576, '4.50 GB / 5 GB (recommended)', 90, 'large', true],
    [12 * 1048576, '12.00 GB / 5 GB (recommended)', 100, 'large', true],
    [Number.NaN, '0.0 MB / 5 GB (recommended)', 0, 'ok', false],
  ])('%s KB reads %s', (kb, label, percent, level, warn) => {
    const bar = storageBar(kb);
    expect(bar.label).toBe(label);
    expect(bar.percent).toBeCloseTo(percent, 2);
    expect(bar.level).toBe(level);
    expect(bar.warn).toBe(warn);
  });
});
