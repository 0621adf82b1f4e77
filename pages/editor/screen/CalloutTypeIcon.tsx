import { useLayoutEffect, useRef } from 'react';
import { CALLOUT_TYPE_INFO, type CalloutType } from '../schema';
import { createIcon } from '../schema/icons';

/** The callout type's own icon, in its colour, as the callout block draws it. */
export function CalloutTypeIcon({ type, size = 16 }: { type: CalloutType; size?: number }) {
  const ref = useRef<HTMLSpanElement>(null);
  const info = CALLOUT_TYPE_INFO[type];
  useLayoutEffect(() => {
    ref.current?.replaceChildren(createIcon(info.icon, size));
  }, [info.icon, size]);
  return <span ref={ref} className="callout-type-icon" style={{ color: info.color }} aria-hidden="true" />;
}
