/**
 * Tables: the editor renders a column group and every row in one `tbody`; we move a first row
 * holding header cells into a `thead` and write GFM pipe tables. A table that a pipe table cannot
 * hold (block content in cells, merged cells) is kept as the editor's HTML on a single line.
 */
import type TurndownService from 'turndown';
import { SOURCE_ATTRIBUTE, SOURCE_ELEMENTS } from './turndownAppRules';

type Rule = TurndownService.Rule;

const BLOCK_CONTENT =
  'ul,ol,h1,h2,h3,h4,h5,h6,hr,blockquote,pre,table,[data-callout],[data-toggle-block],[data-math-block],[data-mermaid-block]';
const DELIMITERS: Record<string, string> = { left: ':---', right: '---:', center: ':---:' };

/** Editor table shape -> header row in a `thead`, column group dropped. */
export function prepareTables(root: ParentNode): void {
  for (const table of Array.from(root.querySelectorAll('table'))) {
    const parts = Array.from(table.children);
    const bodies = parts.filter((part) => part.nodeName === 'TBODY');
    if (bodies.length !== 1 || parts.some((part) => part.nodeName !== 'TBODY' && part.nodeName !== 'COLGROUP')) {
      continue;
    }
    for (const part of parts) if (part.nodeName === 'COLGROUP') part.remove();
    const body = bodies[0] as HTMLTableSectionElement;
    const first = body.rows[0];
    if (first && Array.from(first.cells).some((cell) => cell.nodeName === 'TH')) {
      const head = table.ownerDocument.createElement('thead');
      head.appendChild(first);
      table.insertBefore(head, body);
    }
  }
}

interface TableShape {
  columns: number;
  keptAsHtml: boolean;
}

const shapes = new WeakMap<HTMLTableElement, TableShape>();

/** Column count, and whether a pipe table can hold it (no block content, no merged cells). */
function shapeOf(table: HTMLTableElement): TableShape {
  let shape = shapes.get(table);
  if (!shape) {
    let columns = 1;
    let merged = false;
    for (const row of Array.from(table.rows)) {
      columns = Math.max(columns, row.cells.length);
      for (const cell of Array.from(row.cells)) merged ||= cell.colSpan > 1 || cell.rowSpan > 1;
    }
    shape = { columns, keptAsHtml: merged || table.querySelector(BLOCK_CONTENT) !== null };
    shapes.set(table, shape);
  }
  return shape;
}

function tableOf(node: Node): HTMLTableElement | null {
  return (node as Element).closest('table');
}

function isHeaderRow(row: HTMLTableRowElement): boolean {
  const table = tableOf(row);
  if (!table || table.rows[0] !== row) return false;
  return row.parentNode?.nodeName === 'THEAD' || Array.from(row.cells).every((cell) => cell.nodeName === 'TH');
}

function pad(text: string): string {
  return text.length >= 3 ? text : text + ' '.repeat(3 - text.length);
}

function row(cells: string[]): string {
  return `| ${cells.join(' | ')} |`;
}

function delimiterRow(table: HTMLTableElement, columns: number): string {
  const cells: string[] = [];
  for (let column = 0; column < columns; column++) {
    const counts = new Map<string, number>();
    for (const tr of Array.from(table.rows)) {
      const align = (tr.cells[column]?.getAttribute('align') ?? '').toLowerCase();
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
    const tr = node as HTMLTableRowElement;
    const table = tableOf(tr);
    const columns = table ? shapeOf(table).columns : tr.cells.length;
    const cells = content.split('\u0000').slice(1);
    while (cells.length < columns) cells.push(pad(''));
    const line = row(cells);
    return `\n${line}${table && isHeaderRow(tr) ? `\n${delimiterRow(table, columns)}` : ''}`;
  },
};

const tableSection: Rule = {
  filter: ['thead', 'tbody', 'tfoot'],
  replacement: (content) => content,
};

const table: Rule = {
  filter: 'table',
  replacement(content, node) {
    const el = node as HTMLTableElement;
    const { columns, keptAsHtml } = shapeOf(el);
    if (keptAsHtml) return `\n\n<div>${serialisedTable(el)}</div>\n\n`;
    const lines = content.split('\n').filter((line) => line.trim());
    if (!el.rows[0] || !isHeaderRow(el.rows[0])) {
      lines.unshift(row(Array(columns).fill(pad(''))), delimiterRow(el, columns));
    }
    return `\n\n${lines.join('\n')}\n\n`;
  },
};

/** Table rules, replacing those of the GFM plugin. */
export const tableRules: Record<string, Rule> = { tableCell, tableRow, tableSection, table };
