// The morning journal digest, kept by the service. The GitHub token travels in a header or the
// body, never in the address (addresses end up in logs); the AI key only while the digest is on.
import { callService } from './serviceClient';

export interface DigestConfig {
  enabled: boolean;
  email: string;
  preferred_hour: number;
  timezone: string;
}

export const GITHUB_TOKEN_HEADER = 'X-GitHub-Token';

/** The stored configuration, or null when the user has none. */
export async function loadDigestConfig(githubToken: string): Promise<DigestConfig | null> {
  const answer = await callService<{ config?: DigestConfig | null } | null>('/api/digest/config', 'Failed to load digest settings', {
    headers: { [GITHUB_TOKEN_HEADER]: githubToken },
  });
  const config = answer?.config;
  return config && typeof config === 'object' ? config : null;
}

export interface DigestSaveInput extends DigestConfig {
  githubToken: string;
  repo: { owner: string; name: string; branch: string } | null;
  dailyNotesFolder: string | null;
  ai: { provider: string | null; apiKey: string | null; model: string | null };
}

/** The body of the save request; what only the running digest needs is sent only while it is on. */
export function digestSaveBody(input: DigestSaveInput): Record<string, unknown> {
  const body: Record<string, unknown> = {
    github_token: input.githubToken,
    enabled: input.enabled,
    email: input.email,
    preferred_hour: input.preferred_hour,
    timezone: input.timezone,
  };
  if (!input.enabled) return body;
  return {
    ...body,
    repo_owner: input.repo?.owner ?? null,
    repo_name: input.repo?.name ?? null,
    repo_branch: input.repo?.branch ?? null,
    daily_notes_folder: input.dailyNotesFolder,
    ai_provider: input.ai.provider,
    ai_api_key: input.ai.apiKey,
    ai_model: input.ai.model,
  };
}

export async function saveDigestConfig(input: DigestSaveInput): Promise<void> {
  await callService('/api/digest/config', 'Failed to save digest settings', { body: digestSaveBody(input) });
}

/** Sends a digest of today's entries now; gives the address it went to when the service says. */
export async function sendDigestTest(githubToken: string): Promise<{ sentTo: string | null }> {
  const answer = await callService<{ status?: string; debug?: { email_sent_to?: string } } | null>(
    '/api/digest/test',
    'Failed to send test digest',
    { body: { github_token: githubToken, use_today: true } },
  );
  if (answer?.status !== 'sent') throw new Error('Failed to send test digest');
  return { sentTo: answer.debug?.email_sent_to ?? null };
}
