// Search: the quick search dialog, the search state of one place, highlighting.
export { QuickSearchDialog, QUICK_SEARCH_LIMIT, type QuickSearchDialogProps } from './QuickSearchDialog';
export { SearchField, type SearchFieldProps } from './SearchField';
export { SearchResultsList, type SearchResultsListProps } from './SearchResultsList';
export { useNoteSearch, type NoteSearch } from './useNoteSearch';
export { createSearchRunner, SEARCH_DELAY_MS, type SearchRunner, type SearchRunnerState } from './searchRunner';
export { splitHighlight, type HighlightRun } from './highlight';
export { Highlighted } from './Highlighted';
