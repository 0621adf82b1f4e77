// The in-memory adapter behind the provider's logic tests keeps the adapter contract.
import { describe, expect, it } from 'vitest';
import { FS_CONTRACT } from '../bridge/testing/fsAdapterContract';
import { MemoryFsAdapter } from '../../tests/support/memoryFsAdapter';

describe.each([false, true])('MemoryFsAdapter (case ignored: %s)', (caseInsensitive) => {
  it.each(FS_CONTRACT.map((c) => [c.name, c] as const))('%s', async (_name, contractCase) => {
    const fs = new MemoryFsAdapter({ caseInsensitive });
    fs.seedFolder('/base');
    expect(await contractCase.run(fs, '/base')).toEqual(contractCase.expected);
  });
});
