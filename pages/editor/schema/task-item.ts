import { TaskItem as TiptapTaskItem } from '@tiptap/extension-list';

/**
 * Task item, nested lists allowed. Read from `li[data-type="taskItem"]` ahead of plain list
 * items. The editor's own rendering wraps the content in a `div` after the checkbox label; the
 * converter's items hold their content directly. Only that wrapper is taken as the content
 * element, never a `div` further down (a callout or formula inside the item), which would
 * drop the rest of the item.
 */
export const TaskItem = TiptapTaskItem.extend({
  parseHTML() {
    return [
      {
        tag: `li[data-type="${this.name}"]`,
        priority: 51,
        contentElement: (element: HTMLElement) =>
          (element.querySelector(':scope > label + div') as HTMLElement | null) ?? element,
      },
    ];
  },
}).configure({ nested: true });
