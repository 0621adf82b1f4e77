// Opens a GitHub vault with the API address of the GitHub store; a write that met an edit made
// elsewhere keeps both texts and says so.
import { useGitHubStore } from '../../../state/githubStore';
import { useToastStore } from '../../../state/toastStore';
import { normalizeApiUrl } from '../../../vcs/github/githubClient';
import { initializeGitHubStorage } from '../../activeStorage';
import type { IndexProgress } from '../../fileSystemProvider';

const fileName = (path: string) => path.slice(path.lastIndexOf('/') + 1);

export function openGitHubVault(token: string, owner: string, repo: string, branch: string, onProgress: (progress: IndexProgress) => void) {
  const baseUrl = normalizeApiUrl(useGitHubStore.getState().apiBaseUrl);
  return initializeGitHubStorage(token, owner, repo, branch, {
    onProgress,
    adapter: {
      baseUrl,
      onConflict: (path, copyPath) =>
        useToastStore
          .getState()
          .addToast(`${fileName(path)} was also changed elsewhere: both versions are kept (the other one as ${fileName(copyPath)}).`, 'warning'),
    },
  });
}
