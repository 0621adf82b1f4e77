import { memo, useLayoutEffect, useRef, type RefObject } from 'react';

export interface TitleFieldProps {
  value: string;
  onChange: (title: string) => void;
  /** Enter or Tab: the cursor moves on into the body. */
  onLeave: () => void;
  className?: string;
  fieldRef?: RefObject<HTMLTextAreaElement | null>;
}

/** The note title above the body; grows with long titles, never holds a line break. */
export const TitleField = memo(function TitleField({ value, onChange, onLeave, className, fieldRef }: TitleFieldProps) {
  const ownRef = useRef<HTMLTextAreaElement>(null);
  const ref = fieldRef ?? ownRef;

  useLayoutEffect(() => {
    const field = ref.current;
    if (!field) return;
    field.style.height = 'auto';
    field.style.height = `${field.scrollHeight}px`;
  }, [value]);

  return (
    <textarea
      ref={ref}
      className={className ? `title-field ${className}` : 'title-field'}
      rows={1}
      aria-label="Title"
      placeholder="Untitled"
      value={value}
      onChange={(event) => onChange(event.target.value.replace(/[\r\n]+/g, ' '))}
      onKeyDown={(event) => {
        if ((event.key === 'Enter' || (event.key === 'Tab' && !event.shiftKey)) && !event.nativeEvent.isComposing) {
          event.preventDefault();
          onLeave();
        }
      }}
    />
  );
});
