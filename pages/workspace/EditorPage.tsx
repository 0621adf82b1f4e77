import { usePageTitle } from '../shell/usePageTitle';
import { VaultOpenerScreen } from '../storage/vaults/VaultOpenerScreen';
import { VaultBrowser } from './notes/VaultBrowser';

/** "/editor": onboarding or the open vault, then its folders and notes. */
export default function EditorPage() {
  usePageTitle('Editor');
  return (
    <VaultOpenerScreen>
      <VaultBrowser />
    </VaultOpenerScreen>
  );
}
