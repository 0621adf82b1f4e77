// Where the AI action menu opens relative to its button.

export const MENU_WIDTH = 224;
export const MENU_MAX_HEIGHT = 300;
const GAP = 4;
const MARGIN = 8;

export interface ButtonRect {
  top: number;
  bottom: number;
  left: number;
}

/** Top-left corner of the menu: below the button, or above it when below is short and above is roomier. */
export function placeActionMenu(button: ButtonRect, menuHeight: number, windowWidth: number, windowHeight: number): { top: number; left: number } {
  const height = Math.min(menuHeight, MENU_MAX_HEIGHT);
  const below = windowHeight - button.bottom - MARGIN;
  const above = button.top - MARGIN;
  const top = below < height && above > below ? button.top - GAP - height : button.bottom + GAP;
  const left = Math.min(button.left, windowWidth - (MENU_WIDTH + MARGIN));
  return { top, left };
}
