import { describe, expect, it } from 'vitest';
import { filterSlashCommands, groupSlashCommands } from './slashCommands';

const labels = (query: string) => filterSlashCommands(query).map((c) => c.label);
const DIVIDERS = ['Divider', 'Dashed Divider', 'Dotted Divider', 'Thick Divider', 'Double Divider'];

describe('slash menu filtering', () => {
  it.each([
    ['call', ['Note Callout', 'Tip Callout', 'Warning Callout', 'Important Callout', 'Caution Callout']],
    ['hr', DIVIDERS],
    ['h', ['Heading 1', 'Heading 2', 'Heading 3', 'Task List', 'Tip Callout', 'Mermaid Diagram', 'Math Block', ...DIVIDERS]],
    ['TAB', ['Table']],
    ['heavy', ['Thick Divider']],
    ['xyz', []],
  ])('"/%s" shows the matching commands in menu order', (query, expected) => {
    expect(labels(query)).toEqual(expected);
  });

  it('shows all 22 commands in five groups for a bare slash', () => {
    const groups = groupSlashCommands(filterSlashCommands(''));
    expect(groups.map((g) => [g.category, g.items.length])).toEqual([
      ['Text', 3],
      ['Lists', 3],
      ['Blocks', 8],
      ['Embeds', 3],
      ['Dividers', 5],
    ]);
    // The selection runs across groups: indexes are positions in the shown list.
    expect(groups.flatMap((g) => g.items.map((i) => i.index))).toEqual([...Array(22).keys()]);
  });

  it('starts a new heading wherever the category changes', () => {
    // "/h": Text, Lists, Blocks, Embeds, Dividers, each once.
    expect(groupSlashCommands(filterSlashCommands('h')).map((g) => g.category)).toEqual(['Text', 'Lists', 'Blocks', 'Embeds', 'Dividers']);
  });
});
