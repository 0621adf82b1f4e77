/**
 * Tables: the editor renders a column group and every row in one `tbody`; we move a first row
 * holding header cells into a `thead` and write GFM pipe tables. A table that a pipe table cannot
 * hold (block content in cells, merged cells) is kept as the editor's HTML on a single line.
 */
import type TurndownService from 'turndown';
import { elementChildren, rowCells, tableRows } from './domWalk';
import { SOURCE_ATTRIBUTE, SOURCE_ELEMENTS } from './turndownAppRules';

type Rule = TurndownService.Rule;

/** Cell content a one-line pipe table cannot hold (and a caption, which it has no place for). */
const BLOCK_CONTENT =
  'ul,ol,h1,h2,h3,h4,h5,h6,hr,blockquote,pre,table,caption,[data-callout],[data-toggle-block],[data-math-block],[data-mermaid-block]';
const DELIMITERS: Record<string, string> = { left: ':---', right: '---:', center: ':---:' };

/** Editor table shape -> header row in a `thead`, column group dropped. */
export function prepareTables(root: ParentNode): void {
  for (const table of Array.from(root.querySelectorAll('table'))) {
    const parts = elementChildren(table);
    const bodies = parts.filter((part) => part.nodeName === 'TBODY');
    if (bodies.length !== 1 || parts.some((part) => part.nodeName !== 'TBODY' && part.nodeName !== 'COLGROUP')) {
      continue;
    }
    for (const part of parts) if (part.nodeName === 'COLGROUP') part.remove();
    const first = elementChildren(bodies[0]).find((row) => row.nodeName === 'TR');
    if (first && rowCells(first).some((cell) => cell.nodeName === 'TH')) {
      const head = table.ownerDocument.createElement('thead');
      head.appendChild(first);
      table.insertBefore(head, bodies[0]);
    }
  }
}

interface TableShape {
  rows: Element[];
  cells: Element[][];
  columns: number;
  headed: boolean;
  keptAsHtml: boolean;
}

const shapes = new WeakMap<Element, TableShape>();

/** Rows, column count, header row, and whether a pipe table can hold it (no block content, no
 * merged cells). Worked out once per table. */
function shapeOf(table: Element): TableShape {
  let shape = shapes.get(table);
  if (!shape) {
    const rows = tableRows(table);
    const cells = rows.map(rowCells);
    const merged = cells.some((row) => row.some((cell) => Number(cell.getAttribute('colspan') ?? 1) > 1 || Number(cell.getAttribute('rowspan') ?? 1) > 1));
    const first = rows[0];
    shape = {
      rows,
      cells,
      columns: Math.max(1, ...cells.map((row) => row.length)),
      headed: !!first && (first.parentNode?.nodeName === 'THEAD' || (cells[0].length > 0 && cells[0].every((cell) => cell.nodeName === 'TH'))),
      keptAsHtml: merged || table.querySelector(BLOCK_CONTENT) !== null,
    };
    shapes.set(table, shape);
  }
  return shape;
}

function pad(text: string): string {
  return text.length >= 3 ? text : text + ' '.repeat(3 - text.length);
}

function row(cells: string[]): string {
  return `| ${cells.join(' | ')} |`;
}

function delimiterRow(shape: TableShape): string {
  const cells: string[] = [];
  for (let column = 0; column < shape.columns; column++) {
    const counts = new Map<string, number>();
    for (const rowCells of shape.cells) {
      const align = (rowCells[column]?.getAttribute('align') ?? '').toLowerCase();
      counts.set(align, (counts.get(align) ?? 0) + 1);
    }
    let best = '';
    for (const [align, count] of counts) if (count > (counts.get(best) ?? 0)) best = align;
    cells.push(DELIMITERS[best] ?? '---');
  }
  return row(cells);
}

function serialisedTable(table: HTMLTableElement): string {
  const copy = table.cloneNode(true) as HTMLTableElement;
  for (const el of Array.from(copy.querySelectorAll(SOURCE_ELEMENTS))) {
    el.textContent = el.getAttribute(SOURCE_ATTRIBUTE) ?? el.textContent;
    el.removeAttribute(SOURCE_ATTRIBUTE);
  }
  // One line: a blank line would end the HTML block.
  return copy.outerHTML.replace(/\r?\n/g, '&#10;');
}

const tableCell: Rule = {
  filter: ['th', 'td'],
  replacement(content) {
    const text = content.trim().replace(/\n+/g, '<br>').replace(/\|/g, '\\|');
    return `\u0000${pad(text)}`;
  },
};

const tableRow: Rule = {
  filter: 'tr',
  replacement(content, node) {
    const table = (node as Element).closest('table');
    const shape = table ? shapeOf(table) : undefined;
    const cells = content.split('\u0000').slice(1);
    while (cells.length < (shape?.columns ?? 0)) cells.push(pad(''));
    const header = shape?.headed && shape.rows[0] === node;
    return `\n${row(cells)}${header ? `\n${delimiterRow(shape)}` : ''}`;
  },
};

const tableSection: Rule = {
  filter: ['thead', 'tbody', 'tfoot'],
  replacement: (content) => content,
};

const table: Rule = {
  filter: 'table',
  replacement(content, node) {
    const shape = shapeOf(node);
    if (shape.keptAsHtml) return `\n\n<div>${serialisedTable(node as HTMLTableElement)}</div>\n\n`;
    const lines = content.split('\n').filter((line) => line.trim());
    if (!shape.headed) lines.unshift(row(Array(shape.columns).fill(pad(''))), delimiterRow(shape));
    return `\n\n${lines.join('\n')}\n\n`;
  },
};

/** Table rules, replacing those of the GFM plugin. */
export const tableRules: Record<string, Rule> = { tableCell, tableRow, tableSection, table };
