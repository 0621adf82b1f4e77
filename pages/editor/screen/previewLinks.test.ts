import { describe, expect, it } from 'vitest';
import { previewLinkTarget } from './previewLinks';

describe('where a link in the preview leads', () => {
  it.each([
    ['a note beside the open one', 'other.md', 'Projects/Plan.md', { kind: 'note', path: 'Projects/other.md' }],
    ['a note in a sub-folder, encoded', 'Sub/My%20Note.md', 'Projects/Plan.md', { kind: 'note', path: 'Projects/Sub/My Note.md' }],
    ['a note one folder up, with an anchor', '../Inbox.md#today', 'Projects/Plan.md', { kind: 'note', path: 'Inbox.md' }],
    ['a note from the vault root', '/Archive/Old.MD', 'Projects/Plan.md', { kind: 'note', path: 'Archive/Old.MD' }],
    ['a path that leaves the vault', '../../etc/passwd.md', 'Projects/Plan.md', { kind: 'none' }],
    ['a heading of the note', '#next-steps', 'Plan.md', { kind: 'anchor', slug: 'next-steps' }],
    ['a web address', 'HTTPS://example.com/a', null, { kind: 'external', url: 'HTTPS://example.com/a' }],
    ['a mail address', 'mailto:ann@example.com', null, { kind: 'external', url: 'mailto:ann@example.com' }],
    ['a protocol-relative address', '//example.com', null, { kind: 'external', url: 'https://example.com' }],
    ['an address without a scheme, as the editor does', 'example.com/page', null, { kind: 'external', url: 'https://example.com/page' }],
    ['another scheme', 'file:///etc/passwd', null, { kind: 'none' }],
  ])('%s', (_name, href, from, expected) => {
    expect(previewLinkTarget(href, from)).toEqual(expected);
  });
});
