/**
 * Small line icons for node views, drawn as SVG elements (24-unit view box, stroke in the current
 * text colour). Shapes are fixed strings of this module, never user text.
 */

const SVG_NS = 'http://www.w3.org/2000/svg';

type Shape =
  | ['path', string]
  | ['circle', number, number, number]
  | ['line', number, number, number, number];

const ICONS = {
  info: [['circle', 12, 12, 10], ['line', 12, 16, 12, 12], ['line', 12, 8, 12.01, 8]],
  lightbulb: [
    ['path', 'M9 18h6'],
    ['path', 'M10 22h4'],
    ['path', 'M15.09 14c.18-.98.65-1.74 1.41-2.5A4.65 4.65 0 0 0 18 8 6 6 0 0 0 6 8c0 1 .23 2.23 1.5 3.5A4.61 4.61 0 0 1 8.91 14'],
  ],
  alertCircle: [['circle', 12, 12, 10], ['line', 12, 8, 12, 12], ['line', 12, 16, 12.01, 16]],
  alertTriangle: [
    ['path', 'm21.73 18-8-14a2 2 0 0 0-3.48 0l-8 14A2 2 0 0 0 4 21h16a2 2 0 0 0 1.73-3'],
    ['line', 12, 9, 12, 13],
    ['line', 12, 17, 12.01, 17],
  ],
  xCircle: [['circle', 12, 12, 10], ['path', 'm15 9-6 6'], ['path', 'm9 9 6 6']],
  chevronRight: [['path', 'm9 18 6-6-6-6']],
  chevronDown: [['path', 'm6 9 6 6 6-6']],
  check: [['path', 'M20 6 9 17l-5-5']],
  folder: [
    ['path', 'M20 20a2 2 0 0 0 2-2V8a2 2 0 0 0-2-2h-7.9a2 2 0 0 1-1.69-.9L9.6 3.9A2 2 0 0 0 7.93 3H4a2 2 0 0 0-2 2v13a2 2 0 0 0 2 2Z'],
  ],
} satisfies Record<string, Shape[]>;

export type IconName = keyof typeof ICONS;

export function createIcon(name: IconName, size = 16): SVGSVGElement {
  const svg = document.createElementNS(SVG_NS, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', String(size));
  svg.setAttribute('height', String(size));
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', '2');
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  svg.setAttribute('aria-hidden', 'true');
  for (const shape of ICONS[name] as Shape[]) {
    const el = document.createElementNS(SVG_NS, shape[0]);
    if (shape[0] === 'path') {
      el.setAttribute('d', shape[1]);
    } else if (shape[0] === 'circle') {
      el.setAttribute('cx', String(shape[1]));
      el.setAttribute('cy', String(shape[2]));
      el.setAttribute('r', String(shape[3]));
    } else {
      el.setAttribute('x1', String(shape[1]));
      el.setAttribute('y1', String(shape[2]));
      el.setAttribute('x2', String(shape[3]));
      el.setAttribute('y2', String(shape[4]));
    }
    svg.appendChild(el);
  }
  return svg;
}
