// Names of draft branches: "draft/{slug}", the slug made only of a-z, 0-9 and single "-".
import { DRAFT_PREFIX } from '../github/repositoryQueries';

export { DRAFT_PREFIX };

/** The typed name as a branch-safe slug; empty when nothing usable is left. */
export function draftSlug(name: string): string {
  return name
    .toLowerCase()
    .trim()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9-]/g, '')
    .replace(/-+/g, '-')
    .replace(/^-|-$/g, '');
}

export const isDraftBranch = (branch: string): boolean => branch.startsWith(DRAFT_PREFIX);

/** "draft/blog" → "blog"; any other name stays as it is. */
export const draftDisplayName = (branch: string): string => (isDraftBranch(branch) ? branch.slice(DRAFT_PREFIX.length) : branch);
