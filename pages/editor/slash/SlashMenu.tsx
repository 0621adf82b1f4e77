import type { Editor } from '@tiptap/core';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { getSlashCommandState } from '../schema';
import { filterSlashCommands, groupSlashCommands, runSlashCommand } from './slashCommands';
import { useTrigger, useTriggerKeys } from './useTriggerPopup';
import './slash.css';

/** The menu of blocks shown while a paragraph holds `/query` before the cursor. */
export function SlashMenu({ editor }: { editor: Editor }) {
  const { trigger, place } = useTrigger(editor, getSlashCommandState);
  const shown = useMemo(() => (trigger.active ? filterSlashCommands(trigger.query) : []), [trigger.active, trigger.query]);
  const [selected, setSelected] = useState(0);
  const listRef = useRef<HTMLDivElement>(null);

  useEffect(() => setSelected(0), [trigger.query, trigger.active]);
  useLayoutEffect(() => {
    listRef.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: 'nearest' });
  }, [selected]);

  const run = (index: number) => {
    const command = shown[index];
    if (command && trigger.range) runSlashCommand(editor, command, trigger.range);
  };

  useTriggerKeys(editor.storage.slashCommands, (event, state, view) => {
    if (!place || shown.length === 0) return false;
    if (event.key === 'ArrowDown') setSelected((i) => Math.min(shown.length - 1, i + 1));
    else if (event.key === 'ArrowUp') setSelected((i) => Math.max(0, i - 1));
    else if (event.key === 'Enter') run(selected);
    else if (event.key === 'Escape') {
      if (state.range) view.dispatch(view.state.tr.delete(state.range.from, state.range.to));
    } else return false;
    return true;
  });

  if (!trigger.active || !place || shown.length === 0) return null;
  return createPortal(
    <div
      ref={listRef}
      className="slash-menu"
      role="listbox"
      aria-label="Insert block"
      style={{ left: place.left, top: place.top }}
      onMouseDown={(event) => event.preventDefault()}
    >
      {groupSlashCommands(shown).map((group) => (
        <div key={`${group.category}-${group.items[0].index}`} role="group" aria-label={group.category}>
          <div className="slash-menu__heading">{group.category}</div>
          {group.items.map(({ command, index }) => (
            <div
              key={command.label}
              role="option"
              aria-selected={index === selected}
              className={`slash-menu__item${index === selected ? ' is-selected' : ''}`}
              onMouseEnter={() => setSelected(index)}
              onMouseDown={(event) => {
                event.preventDefault();
                run(index);
              }}
            >
              <span className="slash-menu__label">{command.label}</span>
              <span className="slash-menu__description">{command.description}</span>
            </div>
          ))}
        </div>
      ))}
    </div>,
    document.body,
  );
}
