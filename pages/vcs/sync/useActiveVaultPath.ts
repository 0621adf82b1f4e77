import { selectActiveVault, useVaultStore } from '../../storage/vaults/vaultStore';

/** The path the sync operations take: the folder of a local vault, "" for a GitHub vault. */
export function useActiveVaultPath(): string {
  return useVaultStore((s) => {
    const vault = selectActiveVault(s);
    return vault && vault.storageType === 'filesystem' ? (vault.vaultPath ?? '') : '';
  });
}
