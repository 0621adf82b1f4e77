import { useState } from 'react';
import type { Vault } from '../../state/persistedDocuments';
import { FolderOutlineIcon } from './vaultIcons';
import type { FolderPermission } from './vaultOpener';
import { VaultSwitcher } from './VaultSwitcher';

interface FolderPermissionScreenProps {
  vault: Vault | null;
  permission: FolderPermission;
  message: string;
  /** Access was granted: open the vault. */
  onGranted: () => void;
  onChooseFolder: () => void;
}

/** The kept folder of a browser vault, waiting for the user's one click to be opened again. */
export function FolderPermissionScreen({ vault, permission, message, onGranted, onChooseFolder }: FolderPermissionScreenProps) {
  const [refused, setRefused] = useState(false);
  const allow = () => {
    // No await before the request: the browser asks only while the click is still fresh.
    void permission.request().then(
      (granted) => (granted ? onGranted() : setRefused(true)),
      () => setRefused(true),
    );
  };
  return (
    <main className="vault-screen" data-screen="vault-permission">
      <div className="vault-screen__card">
        <span className="vault-screen__folder" aria-hidden="true">
          <FolderOutlineIcon size={28} />
        </span>
        <h1 className="vault-screen__title">{vault?.name ?? permission.folderName}</h1>
        <p className="vault-screen__label">{message}</p>
        {refused && (
          <p className="vault-screen__message" role="alert">
            Access was not allowed. Allow it when your browser asks, or choose the folder again.
          </p>
        )}
        <div className="vault-screen__actions vault-screen__actions--stacked">
          <button type="button" className="btn btn--primary" onClick={allow} autoFocus>
            Allow access to {permission.folderName}
          </button>
          <button type="button" className="btn btn--secondary" onClick={onChooseFolder}>
            Choose Folder Again
          </button>
        </div>
        <div className="vault-screen__switch">
          <span>Or open another vault:</span>
          <VaultSwitcher />
        </div>
      </div>
    </main>
  );
}
