import { describe, expect, it } from 'vitest';
import { digestSaveBody, type DigestSaveInput } from './digest';

const INPUT: DigestSaveInput = {
  githubToken: 'gho_t',
  enabled: true,
  email: 'me@example.com',
  preferred_hour: 7,
  timezone: 'Europe/London',
  repo: { owner: 'me', name: 'notes', branch: 'main' },
  dailyNotesFolder: 'Daily',
  ai: { provider: 'openai', apiKey: 'sk-secret', model: 'gpt-4o' },
};

describe('digest settings', () => {
  it('sends what the running digest needs while it is on', () => {
    expect(digestSaveBody(INPUT)).toEqual({
      github_token: 'gho_t', enabled: true, email: 'me@example.com', preferred_hour: 7, timezone: 'Europe/London',
      repo_owner: 'me', repo_name: 'notes', repo_branch: 'main', daily_notes_folder: 'Daily',
      ai_provider: 'openai', ai_api_key: 'sk-secret', ai_model: 'gpt-4o',
    });
  });

  it('keeps the AI key and the repository to itself when the digest is turned off', () => {
    const body = digestSaveBody({ ...INPUT, enabled: false });
    expect(body).toEqual({ github_token: 'gho_t', enabled: false, email: 'me@example.com', preferred_hour: 7, timezone: 'Europe/London' });
    expect(JSON.stringify(body)).not.toContain('sk-secret');
  });
});
