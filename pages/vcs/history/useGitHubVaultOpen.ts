import { getGitHubAdapter } from '../../storage/activeStorage';
import { selectActiveVault, useVaultStore } from '../../storage/vaults/vaultStore';
import { useNoteStore } from '../../workspace/notes/noteStore';

/** Whether the open vault is a GitHub vault: its registry entry says so and its adapter is open. */
export function useGitHubVaultOpen(): boolean {
  const github = useVaultStore((s) => selectActiveVault(s)?.storageType === 'github');
  // Re-read when the lists change: they are reloaded after every vault opening.
  useNoteStore((s) => s.notes);
  return github && getGitHubAdapter() !== null;
}
