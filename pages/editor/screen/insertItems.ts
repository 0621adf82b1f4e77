/** The entries of the formatting bar's three insert menus. */
import type { CalloutType, DividerStyle } from '../schema';

export interface InsertItem<V> {
  value: V;
  label: string;
  description: string;
}

export const DIVIDER_ITEMS: ReadonlyArray<InsertItem<DividerStyle>> = [
  { value: 'solid', label: 'Solid', description: 'Simple line' },
  { value: 'dashed', label: 'Dashed', description: 'Dashed line' },
  { value: 'dotted', label: 'Dotted', description: 'Dotted line' },
  { value: 'thick', label: 'Thick', description: 'Heavy line' },
  { value: 'double', label: 'Double', description: 'Double line' },
];

export const CALLOUT_ITEMS: ReadonlyArray<InsertItem<CalloutType>> = [
  { value: 'note', label: 'Note', description: 'Informational callout' },
  { value: 'tip', label: 'Tip', description: 'Helpful suggestion' },
  { value: 'important', label: 'Important', description: 'Key information' },
  { value: 'warning', label: 'Warning', description: 'Proceed with caution' },
  { value: 'caution', label: 'Caution', description: 'Potential danger' },
];

const FLOWCHART = `graph TD
    A[Start] --> B{Is it working?}
    B -->|Yes| C[Ship it]
    B -->|No| D[Fix it]`;

const SEQUENCE = `sequenceDiagram
    participant Alice
    participant Bob
    Alice->>Bob: Hello Bob, how are you?
    Bob-->>Alice: Great, thanks!
    Alice->>Bob: Shall we review the plan?
    Bob-->>Alice: Sure, send it over.`;

const GANTT = `gantt
    title Project Plan
    dateFormat YYYY-MM-DD
    section Design
    Research       :a1, 2025-01-06, 7d
    Wireframes     :a2, after a1, 5d
    section Build
    Development    :b1, after a2, 14d
    Testing        :b2, after b1, 7d`;

const PIE = `pie
    title Time Spent
    "Writing" : 40
    "Research" : 25
    "Meetings" : 20
    "Breaks" : 15`;

const MINDMAP = `mindmap
  root((Main Idea))
    Topic A
      Detail 1
    Topic B
      Detail 2
    Topic C`;

const STATE = `stateDiagram-v2
    [*] --> Idle
    Idle --> Processing: start
    Processing --> Done: success
    Processing --> Error: failure
    Error --> Idle: retry
    Done --> [*]`;

export const DIAGRAM_ITEMS: ReadonlyArray<InsertItem<string>> = [
  { value: FLOWCHART, label: 'Flowchart', description: 'Boxes and arrows' },
  { value: SEQUENCE, label: 'Sequence', description: 'Message flow between actors' },
  { value: GANTT, label: 'Gantt Chart', description: 'Project timeline' },
  { value: PIE, label: 'Pie Chart', description: 'Proportional data' },
  { value: MINDMAP, label: 'Mindmap', description: 'Hierarchical ideas' },
  { value: STATE, label: 'State Diagram', description: 'State transitions' },
];
