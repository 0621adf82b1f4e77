import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { hoverScrollDuration } from './hoverScroll';
import { button, click, pointerDown, renderInto, resetVaultStores, text } from './testing/dom';
import { VaultSwitcher } from './VaultSwitcher';
import { selectActiveVault, useVaultStore } from './vaultStore';

let view: ReturnType<typeof renderInto> | null = null;
beforeEach(resetVaultStores);
afterEach(() => {
  view?.unmount();
  view = null;
});

const rows = () => Array.from(document.querySelectorAll<HTMLElement>('.vault-row'));
const toggle = () => document.querySelector<HTMLButtonElement>('.vault-switcher__button')!;

function addVaults(...names: string[]): string[] {
  const ids = names.map((name, i) =>
    useVaultStore.getState().addVault(i % 2 ? { name, storageType: 'github', githubRepo: { owner: 'ada', name } } : { name, storageType: 'filesystem', vaultPath: `/${name}` }),
  );
  useVaultStore.getState().setActiveVault(ids[0]);
  return ids;
}

describe('vault switcher', () => {
  it('shows "No vault" when none is active', () => {
    view = renderInto(<VaultSwitcher />);
    expect(toggle().textContent).toBe('No vault');
  });

  it('lists the vaults in registry order with the active one marked, and switches on a click', () => {
    const [, work] = addVaults('Notes', 'Work', 'Archive');
    view = renderInto(<VaultSwitcher />);
    expect(toggle().textContent).toBe('Notes');
    click(toggle());
    expect(rows().map((r) => r.textContent)).toEqual(['Notes', 'Work', 'Archive']);
    expect(rows()[0].getAttribute('aria-selected')).toBe('true');
    expect(rows()[1].querySelector('svg path')?.getAttribute('d')).toMatch(/^M8 0C3\.58/);
    click(rows()[1].querySelector('.vault-row__choose')!);
    expect(useVaultStore.getState().activeVaultId).toBe(work);
    expect(rows()).toHaveLength(0);
  });

  it('removes a vault at once, but offers no removal for the last one', () => {
    addVaults('Notes', 'Work');
    view = renderInto(<VaultSwitcher />);
    click(toggle());
    click(rows()[0].querySelector('[title="Remove vault"]')!);
    expect(useVaultStore.getState().vaults.map((v) => v.name)).toEqual(['Work']);
    expect(selectActiveVault(useVaultStore.getState())?.name).toBe('Work');
    expect(rows()[0].querySelector('[title="Remove vault"]')).toBeNull();
  });

  it('closes on a press outside and opens the Add Vault dialog from its last row', () => {
    addVaults('Notes');
    view = renderInto(<VaultSwitcher />);
    click(toggle());
    pointerDown(document.body);
    expect(rows()).toHaveLength(0);
    click(toggle());
    click(button('Add Vault'));
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain('GitHub Repository');
    expect(document.querySelector('.vault-switcher__list')).toBeNull();
  });

  it('scrolls a long name while hovered and slides it back afterwards', () => {
    addVaults('A very long vault name that does not fit');
    view = renderInto(<VaultSwitcher />);
    const name = document.querySelector<HTMLElement>('.vault-switcher__name')!;
    const inner = name.firstElementChild as HTMLElement;
    Object.defineProperty(name, 'clientWidth', { value: 150 });
    Object.defineProperty(inner, 'scrollWidth', { value: 250 });
    act(() => toggle().dispatchEvent(new PointerEvent('pointerover', { bubbles: true })));
    expect(inner.style.transform).toBe('translateX(-100px)');
    expect(inner.style.transition).toBe('transform 1500ms linear');
    act(() => toggle().dispatchEvent(new PointerEvent('pointerout', { bubbles: true })));
    expect(inner.style.transform).toBe('translateX(0)');
    expect(inner.style.transition).toBe('transform 200ms ease-out');
    expect(text(toggle())).toContain('A very long vault name');
  });

  it.each([
    [10, 600],
    [40, 600],
    [41, 615],
    [200, 3000],
  ])('takes 15 ms per pixel of overflow, at least 600 ms (%i px: %i ms)', (overflow, ms) => {
    expect(hoverScrollDuration(overflow)).toBe(ms);
  });
});
