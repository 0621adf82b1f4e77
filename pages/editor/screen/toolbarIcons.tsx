/** Line icons of the editor's bars and menus (24-unit grid, drawn in the text colour). */
import type { ReactNode } from 'react';
import { strokeIcon } from '../../shell/icons';

const icon = (name: string, paths: ReactNode) => strokeIcon(name, paths, { size: 16, strokeWidth: 2 });

const heading = (level: string) => (
  <>
    <path d="M4 5v14M12 5v14M4 12h8" />
    <text x="15.5" y="19.5" fontSize="10" fontWeight="700" fill="currentColor" stroke="none" fontFamily="system-ui, sans-serif">
      {level}
    </text>
  </>
);

export const Heading1Icon = icon('Heading1Icon', heading('1'));
export const Heading2Icon = icon('Heading2Icon', heading('2'));
export const Heading3Icon = icon('Heading3Icon', heading('3'));
export const BoldIcon = icon('BoldIcon', <path d="M7 5h6a3.5 3.5 0 0 1 0 7H7zM7 12h7a3.5 3.5 0 0 1 0 7H7z" />);
export const ItalicIcon = icon('ItalicIcon', <path d="M19 5h-9M14 19H5M15 5 9 19" />);
export const UnderlineIcon = icon('UnderlineIcon', <path d="M7 4v7a5 5 0 0 0 10 0V4M5 20h14" />);
export const StrikeIcon = icon('StrikeIcon', <path d="M16 6.5C15 5 13.6 4.5 12 4.5c-2.5 0-4 1.3-4 3.2 0 1.2.7 2.1 2 2.8M4 12h16M8 17c1 1.6 2.6 2.5 4.4 2.5 2.6 0 4.1-1.4 4.1-3.3 0-.8-.2-1.4-.7-1.9" />);
export const CodeIcon = icon('CodeIcon', <path d="m16 18 6-6-6-6M8 6l-6 6 6 6" />);
export const BulletListIcon = icon(
  'BulletListIcon',
  <path d="M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01" strokeWidth={2.4} />,
);
export const OrderedListIcon = icon(
  'OrderedListIcon',
  <path d="M10 6h10M10 12h10M10 18h10M4 6h1v4M4 10h2M6 18H4c0-1 2-2 2-3s-1-1.5-2-1" />,
);
export const TaskListIcon = icon('TaskListIcon', <path d="M3 5.5 5 7.5l3-3.5M3 15.5 5 17.5l3-3.5M12 6h9M12 16h9" />);
export const QuoteIcon = icon(
  'QuoteIcon',
  <path d="M4 6h5v5c0 3-1.5 5-4 6M14 6h5v5c0 3-1.5 5-4 6" />,
);
export const CodeBlockIcon = icon(
  'CodeBlockIcon',
  <>
    <rect x="3" y="4" width="18" height="16" rx="2" />
    <path d="m10 10-2 2 2 2M14 10l2 2-2 2" />
  </>,
);
export const LinkIcon = icon(
  'LinkIcon',
  <path d="M10 13a5 5 0 0 0 7.5.5l3-3a5 5 0 0 0-7-7l-1.7 1.7M14 11a5 5 0 0 0-7.5-.5l-3 3a5 5 0 0 0 7 7l1.7-1.7" />,
);
export const TableIcon = icon(
  'TableIcon',
  <>
    <rect x="3" y="4" width="18" height="16" rx="2" />
    <path d="M3 10h18M3 15h18M10 4v16" />
  </>,
);
export const MathIcon = icon('MathIcon', <path d="M18 5H6l6 7-6 7h12" />);
export const DividerIcon = icon('DividerIcon', <path d="M3 12h18M8 6h8M8 18h8" />);
export const ToggleIcon = icon('ToggleIcon', <path d="m6 9 3 3-3 3M12 8h8M12 12h8M12 16h5" />);
export const DiagramIcon = icon(
  'DiagramIcon',
  <>
    <rect x="3" y="3" width="7" height="6" rx="1" />
    <rect x="14" y="15" width="7" height="6" rx="1" />
    <path d="M6.5 9v3.5a2 2 0 0 0 2 2H14M12 12.5l2 2-2 2" />
  </>,
);
export const CalloutIcon = icon(
  'CalloutIcon',
  <>
    <path d="M4 5h16v11H9l-5 4z" />
    <path d="M12 8.5v3M12 13.5h.01" />
  </>,
);
export const SplitViewIcon = icon(
  'SplitViewIcon',
  <>
    <rect x="3" y="4" width="18" height="16" rx="2" />
    <path d="M12 4v16" />
  </>,
);
export const ChevronDownIcon = icon('ChevronDownIcon', <path d="m6 9 6 6 6-6" />);
export const TagIcon = icon(
  'TagIcon',
  <>
    <path d="M12.6 2.6A2 2 0 0 0 11.2 2H4a2 2 0 0 0-2 2v7.2a2 2 0 0 0 .6 1.4l8.7 8.7a2.4 2.4 0 0 0 3.4 0l6.6-6.6a2.4 2.4 0 0 0 0-3.4z" />
    <path d="M7.5 7.5h.01" strokeWidth={3} />
  </>,
);
