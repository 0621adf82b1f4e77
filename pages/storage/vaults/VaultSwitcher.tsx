import { useRef, useState } from 'react';
import { Popover } from '../../shell/Popover';
import { AddVaultDialog } from './AddVaultDialog';
import { useHoverScroll } from './useHoverScroll';
import { ChevronDownIcon, PlusIcon, TrashIcon, VaultKindIcon } from './vaultIcons';
import { selectActiveVault, useVaultStore } from './vaultStore';
import './vaults.css';

/** The active vault's button with the list of vaults to switch to, remove, or add. */
export function VaultSwitcher() {
  const vaults = useVaultStore((s) => s.vaults);
  const activeVault = useVaultStore(selectActiveVault);
  const [open, setOpen] = useState(false);
  const [adding, setAdding] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const scroll = useHoverScroll<HTMLSpanElement, HTMLSpanElement>();

  const choose = (id: string) => {
    if (id !== activeVault?.id) useVaultStore.getState().setActiveVault(id);
    setOpen(false);
  };

  return (
    <div className="vault-switcher">
      <button
        ref={buttonRef}
        type="button"
        className="vault-switcher__button"
        aria-haspopup="listbox"
        aria-expanded={open}
        title={activeVault?.name ?? 'No vault'}
        onClick={() => setOpen(!open)}
        {...scroll.handlers}
      >
        <span className="vault-switcher__icon">
          <VaultKindIcon storageType={activeVault?.storageType} />
        </span>
        <span ref={scroll.boxRef} className="vault-switcher__name">
          <span ref={scroll.textRef} style={scroll.textStyle}>
            {activeVault?.name ?? 'No vault'}
          </span>
        </span>
        <ChevronDownIcon size={14} className={`vault-switcher__chevron${open ? ' vault-switcher__chevron--open' : ''}`} />
      </button>
      <Popover
        open={open}
        anchor={buttonRef}
        onClose={() => setOpen(false)}
        className="vault-switcher__list"
        side="bottom"
        align="start"
        offset={4}
        style={{ minWidth: buttonRef.current?.offsetWidth }}
      >
        <ul role="listbox" aria-label="Vaults">
          {vaults.map((vault) => {
            const active = vault.id === activeVault?.id;
            return (
              <li key={vault.id} role="option" aria-selected={active} className={`vault-row${active ? ' vault-row--active' : ''}`}>
                <button type="button" className="vault-row__choose" onClick={() => choose(vault.id)}>
                  <VaultKindIcon storageType={vault.storageType} size={14} />
                  <span className="vault-row__name">{vault.name}</span>
                </button>
                {vaults.length > 1 && (
                  <button
                    type="button"
                    className="vault-row__remove"
                    title="Remove vault"
                    aria-label={`Remove vault ${vault.name}`}
                    onClick={() => useVaultStore.getState().removeVault(vault.id)}
                  >
                    <TrashIcon size={14} />
                  </button>
                )}
              </li>
            );
          })}
        </ul>
        <button
          type="button"
          className="vault-row__add"
          onClick={() => {
            setOpen(false);
            setAdding(true);
          }}
        >
          <PlusIcon size={14} />
          Add Vault
        </button>
      </Popover>
      <AddVaultDialog open={adding} onClose={() => setAdding(false)} />
    </div>
  );
}
