import { useEffect, useState, useSyncExternalStore } from 'react';
import { useGitHubStore } from '../../state/githubStore';
import { useSettingsStore } from '../../state/settingsStore';
import { useHydrated } from '../../state/useHydrated';
import { platformOpenerDeps } from './openerDeps';
import { VaultOpener, type OpenerDeps } from './vaultOpener';
import { selectActiveVault, useVaultStore } from './vaultStore';

/**
 * The editor page's vault opener: waits for the persisted stores, runs the one-time import, then
 * opens the active vault whenever the active id, its entry or the GitHub token changes.
 */
export function useVaultOpener(deps?: OpenerDeps) {
  const [opener] = useState(() => new VaultOpener(deps ?? platformOpenerDeps()));
  const state = useSyncExternalStore(opener.subscribe, opener.getState);
  // The GitHub store is waited for too: on the desktop its token arrives from the credential
  // store a moment later, and a GitHub vault opened before would fail for nothing.
  const settingsRestored = useHydrated(useSettingsStore);
  const registryRestored = useHydrated(useVaultStore);
  const githubRestored = useHydrated(useGitHubStore);
  const restored = settingsRestored && registryRestored && githubRestored;
  const [imported, setImported] = useState(false);
  const activeVault = useVaultStore(selectActiveVault);
  const token = useGitHubStore((s) => s.token);

  useEffect(() => {
    if (!restored) return;
    useVaultStore.getState().runImport();
    setImported(true);
  }, [restored]);

  useEffect(() => {
    if (imported) opener.request(activeVault, token);
  }, [opener, imported, activeVault, token]);

  useEffect(() => () => opener.cancel(), [opener]);

  return { ready: imported, state, activeVault, retry: () => opener.retry() };
}
