/** The Markdown dialect of note bodies: reading, writing, and sanitising HTML for live pages. */
export { markdownToHtml } from './markdownToHtml';
export { htmlToMarkdown } from './htmlToMarkdown';
export { sanitizeHtml } from './sanitize';
