/**
 * The stack of open dismissable layers (dialogs, menus, popovers). Escape closes only the topmost
 * layer; a press outside closes popover layers from the top down until it reaches the layer the
 * press landed in, or a dialog (a dialog closes through its own backdrop instead).
 *
 * The Escape handler runs in the bubble phase and skips events whose default was prevented, so a
 * control inside a layer that handles Escape itself (an input clearing its text) can keep it. It
 * prevents the default of the Escape it uses; page-wide Escape handlers should skip such events.
 */

export interface DismissLayer {
  /** Elements that count as inside (the floating element, the trigger that opened it). */
  contains(target: Node): boolean;
  onEscape(): void;
  /** Absent for dialogs: they close through their backdrop. */
  onOutsidePress?: () => void;
}

const stack: DismissLayer[] = [];

function handleKeyDown(event: KeyboardEvent): void {
  if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return;
  const top = stack[stack.length - 1];
  if (!top) return;
  event.preventDefault();
  top.onEscape();
}

function handlePointerDown(event: PointerEvent): void {
  const target = event.target;
  if (!(target instanceof Node)) return;
  const toClose: DismissLayer[] = [];
  for (let i = stack.length - 1; i >= 0; i--) {
    const layer = stack[i];
    if (layer.contains(target) || !layer.onOutsidePress) break;
    toClose.push(layer);
  }
  for (const layer of toClose) layer.onOutsidePress?.();
}

export function pushLayer(layer: DismissLayer): () => void {
  if (stack.length === 0) {
    window.addEventListener('keydown', handleKeyDown);
    document.addEventListener('pointerdown', handlePointerDown, true);
  }
  stack.push(layer);
  return () => {
    const index = stack.indexOf(layer);
    if (index >= 0) stack.splice(index, 1);
    if (stack.length === 0) {
      window.removeEventListener('keydown', handleKeyDown);
      document.removeEventListener('pointerdown', handlePointerDown, true);
    }
  };
}

export function isTopLayer(layer: DismissLayer): boolean {
  return stack[stack.length - 1] === layer;
}

export function openLayerCount(): number {
  return stack.length;
}
