import { GapCursor } from '@tiptap/pm/gapcursor';
import { NodeSelection, Selection, TextSelection } from '@tiptap/pm/state';
import { describe, expect, it } from 'vitest';
import { createTestEditor, destroyTestEditor } from '../schema/testing/testEditor';
import { activeKey, BLOCK_ACTIONS, HEADING_ACTIONS, LIST_ACTIONS, MARK_ACTIONS } from './formatActions';

const ALL = [...HEADING_ACTIONS, ...MARK_ACTIONS, ...LIST_ACTIONS, ...BLOCK_ACTIONS];

/** Every block kind the bar knows, nested where a note can nest them, with marks and atoms. */
const DOCUMENT =
  '<h1>One</h1><h2>Two <strong>bold</strong></h2><h3>Three</h3><h4>Four</h4>' +
  '<p>Plain <em>it</em> <code>c</code> <s>old</s> <u>un</u></p>' +
  '<ul><li><p>bullet</p><ol><li><p>ordered inside</p></li></ol></li></ul>' +
  '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>task</p></li></ul>' +
  '<blockquote><p>quote</p><ul><li><p>listed quote</p></li></ul></blockquote>' +
  '<pre><code>code()</code></pre><hr><div data-math-block>x</div><p>after <span data-math-inline>y</span> end</p>';

describe('which formatting buttons are active', () => {
  it("agrees with each action's own check at every cursor position and for ranges", () => {
    const editor = createTestEditor(DOCUMENT);
    try {
      const { doc } = editor.state;
      const slow = () => ALL.map((action) => (action.isActive(editor) ? '1' : '0')).join('');
      const selections: Selection[] = [
        ...Array.from({ length: doc.content.size + 1 }, (_, pos) => Selection.near(doc.resolve(pos))),
        TextSelection.create(doc, 2, 40),
        TextSelection.create(doc, 60, 61),
      ];
      doc.descendants((node, pos) => {
        if (node.isAtom) selections.push(NodeSelection.create(doc, pos));
        if (node.type.name === 'horizontalRule') selections.push(new GapCursor(doc.resolve(pos)));
      });
      let everActive = 0;
      for (const selection of selections) {
        editor.view.dispatch(editor.state.tr.setSelection(selection));
        const expected = slow();
        everActive |= parseInt(expected, 2);
        expect(activeKey(editor, ALL), `selection ${selection.from}-${selection.to}`).toBe(expected);
      }
      // The walk met every button's node or mark, so each kind was compared while active.
      expect(everActive.toString(2)).toBe('1'.repeat(ALL.length));
    } finally {
      destroyTestEditor(editor);
    }
  });
});
