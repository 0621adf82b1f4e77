import { useEffect } from 'react';
import { usePageTitle } from '../shell/usePageTitle';
import { installFlushOnClose } from '../state/flushOnClose';
import { VaultOpenerScreen } from '../storage/vaults/VaultOpenerScreen';
import { MainScreen } from './main/MainScreen';
import { useAppFeatures } from './useAppFeatures';

/**
 * "/editor", the application proper: the vault opener restores the stores, imports once, shows
 * onboarding on a first start and opens the active vault; then the main screen, with no note
 * open. Pending saves are written when the window or tab closes.
 */
export default function EditorPage() {
  usePageTitle('Editor');
  useEffect(() => installFlushOnClose(), []);
  return (
    <VaultOpenerScreen>
      <FeaturedMainScreen />
    </VaultOpenerScreen>
  );
}

function FeaturedMainScreen() {
  return <MainScreen features={useAppFeatures()} />;
}
