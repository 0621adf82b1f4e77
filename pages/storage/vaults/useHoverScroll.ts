import { useCallback, useRef, type CSSProperties } from 'react';
import { HOVER_SCROLL_BACK_MS, hoverScrollDuration } from './hoverScroll';

/**
 * Scrolls a text that is wider than its box sideways while the pointer rests on the box, and
 * slides it back when the pointer leaves. Put `boxRef` on the clipping box and `textRef` on the text.
 */
export function useHoverScroll<B extends HTMLElement, T extends HTMLElement>() {
  const boxRef = useRef<B>(null);
  const textRef = useRef<T>(null);

  const onPointerEnter = useCallback(() => {
    const box = boxRef.current;
    const text = textRef.current;
    if (!box || !text) return;
    const overflow = text.scrollWidth - box.clientWidth;
    if (overflow <= 0) return;
    text.style.transition = `transform ${hoverScrollDuration(overflow)}ms linear`;
    text.style.transform = `translateX(-${overflow}px)`;
  }, []);

  const onPointerLeave = useCallback(() => {
    const text = textRef.current;
    if (!text) return;
    text.style.transition = `transform ${HOVER_SCROLL_BACK_MS}ms ease-out`;
    text.style.transform = 'translateX(0)';
  }, []);

  const textStyle: CSSProperties = { display: 'inline-block', whiteSpace: 'nowrap' };
  return { boxRef, textRef, textStyle, handlers: { onPointerEnter, onPointerLeave } };
}
