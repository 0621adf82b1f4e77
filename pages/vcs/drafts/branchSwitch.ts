// Reopening the GitHub vault on another branch. Everything written so far must land on the
// branch it was made on: the open note is saved and closed, then the old adapter commits its
// queue (a failure stops the switch, the vault staying open as it was), and only then does
// the vault close and open again.

export const NOT_CONFIGURED_MESSAGE = 'GitHub not configured';

export interface RepoTarget {
  token: string;
  owner: string;
  repo: string;
}

export interface SwitchDeps {
  /** The token and repository of the open vault, or null. */
  target(): RepoTarget | null;
  /** Runs every waiting save (editor autosave included) and waits for it. */
  flushPendingSaves(): Promise<void>;
  /** Closes the open note and the split note. */
  closeOpenNotes(): void;
  /** The open adapter: its queue is committed before the switch, and its branch is the way back. */
  adapter(): { flush(): Promise<void>; readonly currentBranch: string } | null;
  resetStorage(): Promise<void>;
  open(target: RepoTarget, branch: string): Promise<void>;
  loadLists(): Promise<void>;
  /** Remembers the branch as the vault's choice for the next start. */
  rememberBranch(target: RepoTarget, branch: string): void;
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export async function switchBranch(deps: SwitchDeps, branch: string): Promise<void> {
  const target = deps.target();
  if (!target) throw new Error(NOT_CONFIGURED_MESSAGE);
  // Save while the editor is still there, close the note, then catch a save its closing started.
  await deps.flushPendingSaves();
  deps.closeOpenNotes();
  await nextTask();
  await deps.flushPendingSaves();
  const adapter = deps.adapter();
  if (adapter) await adapter.flush();
  const previous = adapter?.currentBranch ?? null;
  await deps.resetStorage();
  try {
    await deps.open(target, branch);
  } catch (error) {
    // Leave the user with a vault: the branch they were on.
    if (previous && previous !== branch) {
      try {
        await deps.open(target, previous);
        await deps.loadLists();
      } catch (again) {
        console.error('Failed to reopen the previous branch:', again);
      }
    }
    throw error;
  }
  deps.rememberBranch(target, branch);
  await deps.loadLists();
  deps.closeOpenNotes();
}
