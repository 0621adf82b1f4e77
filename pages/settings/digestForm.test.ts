import { afterEach, describe, expect, it, vi } from 'vitest';
import { digestAvailable, saveDigest, sendTestDigest, zoneLabel } from './digestForm';

afterEach(() => vi.unstubAllGlobals());

function answer(status: number, body: unknown) {
  vi.stubGlobal('fetch', vi.fn(async () => new Response(body === undefined ? null : JSON.stringify(body), { status })));
}

const READY = {
  storageType: 'github',
  dailyNoteMode: 'journal',
  dailyNotesFolderPath: 'Journal',
  token: 'ghp_x',
  selectedRepo: { owner: 'ada', name: 'notes' },
  provider: 'openai',
  apiKey: 'sk-x',
  model: 'gpt-4o',
};

const SAVE = { enabled: true, email: 'ada@example.com', preferred_hour: 7, timezone: 'Europe/London', githubToken: 'ghp_x', repo: null, dailyNotesFolder: 'Journal', ai: { provider: 'openai', apiKey: 'sk-x', model: 'gpt-4o' } };

describe('journal digest', () => {
  it.each([
    ['everything in place', {}, true],
    ['a local vault', { storageType: 'filesystem' }, false],
    ['separate daily notes', { dailyNoteMode: 'separate' }, false],
    ['no daily notes folder', { dailyNotesFolderPath: null }, false],
    ['no repository', { selectedRepo: null }, false],
    ['no AI key', { apiKey: null }, false],
  ])('is offered with %s: %s', (_case, change, offered) => {
    expect(digestAvailable({ ...READY, ...change })).toBe(offered);
  });

  it('labels zones by place and full name', () => {
    expect(zoneLabel('America/New_York')).toBe('New York (America/New_York)');
    expect(zoneLabel('Asia/Kolkata')).toBe('Kolkata (Asia/Kolkata)');
  });

  it.each([
    ['saved', 200, {}, { type: 'success', message: 'Journal digest settings saved' }],
    ['refused with a reason', 400, { error: 'Invalid timezone' }, { type: 'error', message: 'Invalid timezone' }],
    ['refused without one', 500, undefined, { type: 'error', message: 'Failed to save' }],
  ])('save %s', async (_case, status, body, outcome) => {
    answer(status, body);
    expect(await saveDigest(SAVE)).toEqual(outcome);
  });

  it('asks for an address before saving an enabled digest, and names a failed request', async () => {
    const fetch = vi.fn();
    vi.stubGlobal('fetch', fetch);
    expect(await saveDigest({ ...SAVE, email: ' ' })).toEqual({ type: 'error', message: 'Please enter an email address' });
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError(''))));
    expect(await saveDigest(SAVE)).toEqual({ type: 'error', message: 'Failed to save digest settings' });
    expect(fetch).not.toHaveBeenCalled();
  });

  it.each([
    ['sent, with the address used', 200, { status: 'sent', debug: { email_sent_to: 'other@example.com' } }, { type: 'success', message: 'Test digest sent to other@example.com' }],
    ['sent, without it', 200, { status: 'sent' }, { type: 'success', message: 'Test digest sent to ada@example.com' }],
    ['answered with an error', 200, { error: 'No journal entries yesterday' }, { type: 'error', message: 'No journal entries yesterday' }],
    ['answered with something else', 200, { status: 'queued' }, { type: 'error', message: 'Unexpected response' }],
    ['refused', 502, undefined, { type: 'error', message: 'Failed to send test email' }],
  ])('test email %s', async (_case, status, body, outcome) => {
    answer(status, body);
    expect(await sendTestDigest('ghp_x', 'ada@example.com')).toEqual(outcome);
  });
});
