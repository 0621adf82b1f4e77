import { useLayoutEffect, useRef } from 'react';

/**
 * A scroller shared by several layouts: the one named `kept` gets its position back when it
 * returns; every other layout starts at the top.
 */
export function useKeptScroll<L extends string>(layout: L, kept: L) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const memory = useRef({ layout, top: 0 });
  useLayoutEffect(() => {
    const scroller = scrollRef.current;
    const previous = memory.current;
    if (!scroller || previous.layout === layout) return;
    if (previous.layout === kept) previous.top = scroller.scrollTop;
    scroller.scrollTop = layout === kept ? previous.top : 0;
    previous.layout = layout;
  }, [layout, kept]);
  return scrollRef;
}
