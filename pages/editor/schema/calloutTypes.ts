import type { IconName } from './icons';

export const CALLOUT_TYPES = ['note', 'tip', 'important', 'warning', 'caution'] as const;
export type CalloutType = (typeof CALLOUT_TYPES)[number];

export interface CalloutTypeInfo {
  label: string;
  /** Theme variable of the type colour. */
  color: string;
  icon: IconName;
}

export const CALLOUT_TYPE_INFO: Record<CalloutType, CalloutTypeInfo> = {
  note: { label: 'Note', color: 'var(--color-folder-blue)', icon: 'info' },
  tip: { label: 'Tip', color: 'var(--color-accent-success)', icon: 'lightbulb' },
  important: { label: 'Important', color: 'var(--color-folder-purple)', icon: 'alertCircle' },
  warning: { label: 'Warning', color: 'var(--color-accent-warning)', icon: 'alertTriangle' },
  caution: { label: 'Caution', color: 'var(--color-accent-error)', icon: 'xCircle' },
};

/** A callout type from any spelling; unknown or missing types read as `note`. */
export function toCalloutType(value: unknown): CalloutType {
  const lower = typeof value === 'string' ? value.toLowerCase() : '';
  return CALLOUT_TYPES.includes(lower as CalloutType) ? (lower as CalloutType) : 'note';
}
