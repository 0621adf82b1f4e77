import { getApiBaseUrl } from '../../../bridge/platform';

/** The web service's sign-in with GitHub; it comes back with the `github_token` cookie. */
export function gitHubSignInUrl(): string {
  return `${getApiBaseUrl()}/api/auth/github`;
}
