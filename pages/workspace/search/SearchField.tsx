import type { KeyboardEvent, Ref } from 'react';
import { CloseIcon } from '../../shell/icons';
import { SearchIcon } from '../sidebar/sidebarIcons';

export interface SearchFieldProps {
  value: string;
  onChange: (text: string) => void;
  /** The close button and Escape in the field. */
  onClose: () => void;
  isSearching: boolean;
  inputRef?: Ref<HTMLInputElement>;
  className?: string;
}

/** The search field of the sidebar and the note list: spinner while searching, a close button. */
export function SearchField({ value, onChange, onClose, isSearching, inputRef, className }: SearchFieldProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Escape' || event.nativeEvent.isComposing) return;
    // Handled here, so the drawer around the field stays open.
    event.preventDefault();
    onClose();
  };
  return (
    <div className={`search-field${className ? ` ${className}` : ''}`} role="search">
      <SearchIcon size={15} className="search-field__icon" />
      <input
        ref={inputRef}
        type="text"
        className="search-field__input"
        placeholder="Search notes..."
        aria-label="Search notes"
        autoComplete="off"
        spellCheck={false}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {isSearching && <span className="search-spinner" role="status" aria-label="Searching" />}
      <button type="button" className="icon-btn icon-btn--small search-field__close" aria-label="Close search" title="Close search" onClick={onClose}>
        <CloseIcon size={14} />
      </button>
    </div>
  );
}
