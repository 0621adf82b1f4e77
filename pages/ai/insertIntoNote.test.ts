import { describe, expect, it } from 'vitest';
import { markdownToHtml } from '../markdown';
import { plainTextMarkdown, safeMarkdown } from './insertIntoNote';

describe('AI output entering a note', () => {
  it.each([
    ['[click](javascript:alert(1))', /javascript:/i],
    ['<a href="javascript:alert(1)">x</a>', /javascript:/i],
    ['<img src=x onerror="alert(1)">', /onerror/i],
    ['<script>alert(1)</script>', /<script/i],
  ])('drops the unsafe part of %s', (input, unsafe) => {
    expect(markdownToHtml(safeMarkdown(input))).not.toMatch(unsafe);
  });

  it('keeps ordinary Markdown', () => {
    const html = markdownToHtml(safeMarkdown('## Plan\n\n- **one**\n- [site](https://example.com)'));
    expect(html).toContain('<h2');
    expect(html).toContain('<strong>one</strong>');
    expect(html).toContain('href="https://example.com"');
  });
});

describe('raw PDF text', () => {
  it('reads back as plain paragraphs, its markup characters kept as text', () => {
    const text = '# Not a heading\n* not a list\n\n<b>tag</b> [[link]] 1. item';
    const html = markdownToHtml(plainTextMarkdown(text));
    expect(html).not.toMatch(/<h1|<ul|<b>|data-wikilink|<ol/);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect([...doc.querySelectorAll('p')].map((p) => p.textContent)).toEqual(['# Not a heading* not a list', '<b>tag</b> [[link]] 1. item']);
  });
});
