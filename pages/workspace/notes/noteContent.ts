// Editor HTML helpers of the note operations.

const LEADING_H1 = /^\s*<h1(?:\s[^>]*)?>[\s\S]*?<\/h1>\s*/i;

/**
 * The body without its leading level-1 heading, the form in which content travels together
 * with a title (the provider writes the title heading itself). A heading further down stays.
 */
export function withoutLeadingTitleHeading(html: string): string {
  return html.replace(LEADING_H1, '');
}
