import { useState } from 'react';
import { AddVaultDialog } from '../storage/vaults/AddVaultDialog';
import { isSignInResuming } from './useGitHubSignIn';

/** Shows the Add Vault dialog again when the sign-in with GitHub it started comes back. */
export function SignInResume() {
  const [open, setOpen] = useState(() => isSignInResuming('add-vault'));
  return open ? <AddVaultDialog open onClose={() => setOpen(false)} /> : null;
}
