/**
 * Child and descendant lists built by following sibling pointers. Indexing live collections
 * (`children`, `rows`, `getElementsByTagName`) is slow in jsdom, where the tests run.
 */

export function elementChildren(el: Element): Element[] {
  const out: Element[] = [];
  for (let child = el.firstElementChild; child; child = child.nextElementSibling) out.push(child);
  return out;
}

export function childNodesOf(node: Node): Node[] {
  const out: Node[] = [];
  for (let child = node.firstChild; child; child = child.nextSibling) out.push(child);
  return out;
}

/** Every element below `root`, in document order. */
export function descendants(root: Element): Element[] {
  const out: Element[] = [];
  let el = root.firstElementChild;
  while (el) {
    out.push(el);
    if (el.firstElementChild) {
      el = el.firstElementChild;
      continue;
    }
    while (el && !el.nextElementSibling && el !== root) el = el.parentElement;
    el = el && el !== root ? el.nextElementSibling : null;
  }
  return out;
}

/** A table's own rows: header section first, then bodies and bare rows, footer last. */
export function tableRows(table: Element): Element[] {
  const head: Element[] = [];
  const body: Element[] = [];
  const foot: Element[] = [];
  for (const part of elementChildren(table)) {
    if (part.nodeName === 'TR') body.push(part);
    else if (part.nodeName === 'THEAD') head.push(...elementChildren(part).filter((row) => row.nodeName === 'TR'));
    else if (part.nodeName === 'TBODY') body.push(...elementChildren(part).filter((row) => row.nodeName === 'TR'));
    else if (part.nodeName === 'TFOOT') foot.push(...elementChildren(part).filter((row) => row.nodeName === 'TR'));
  }
  return [...head, ...body, ...foot];
}

export function rowCells(row: Element): Element[] {
  return elementChildren(row).filter((cell) => cell.nodeName === 'TD' || cell.nodeName === 'TH');
}
