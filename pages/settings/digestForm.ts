// The morning journal digest form: when it is offered, its choices, and the answers of the service.
import { callService, ServiceError } from '../service/serviceClient';
import { digestSaveBody, type DigestConfig, type DigestSaveInput } from '../service/digest';

export const DIGEST_TIMEZONES = [
  'America/New_York',
  'America/Chicago',
  'America/Denver',
  'America/Los_Angeles',
  'America/Anchorage',
  'Pacific/Honolulu',
  'Europe/London',
  'Europe/Paris',
  'Europe/Berlin',
  'Europe/Amsterdam',
  'Asia/Tokyo',
  'Asia/Shanghai',
  'Asia/Kolkata',
  'Australia/Sydney',
] as const;

/** "New York (America/New_York)". */
export function zoneLabel(zone: string): string {
  const place = zone.replace(/^(America|Europe|Asia|Pacific|Australia)\//, '').replace(/_/g, ' ');
  return `${place} (${zone})`;
}

/** The delivery hours 5 to 11, "5 AM" to "11 AM". */
export const DIGEST_HOURS = [5, 6, 7, 8, 9, 10, 11].map((hour) => ({ value: hour, label: `${hour} AM` }));

export function deviceTimezone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'America/New_York';
  } catch {
    return 'America/New_York';
  }
}

export function defaultDigestForm(): DigestConfig {
  return { enabled: false, email: '', preferred_hour: 7, timezone: deviceTimezone() };
}

export interface DigestConditions {
  storageType: string;
  dailyNoteMode: string;
  dailyNotesFolderPath: string | null;
  token: string | null;
  selectedRepo: unknown;
  provider: string | null;
  apiKey: string | null;
  model: string | null;
}

/** The digest reads the journal from the repository and writes with the user's own AI key. */
export function digestAvailable(c: DigestConditions): boolean {
  return (
    c.storageType === 'github' &&
    c.dailyNoteMode === 'journal' &&
    Boolean(c.dailyNotesFolderPath) &&
    Boolean(c.token) &&
    Boolean(c.selectedRepo) &&
    Boolean(c.provider) &&
    Boolean(c.apiKey) &&
    Boolean(c.model)
  );
}

export interface Outcome {
  type: 'success' | 'error';
  message: string;
}

/** "Save": the toast to show. */
export async function saveDigest(input: DigestSaveInput): Promise<Outcome> {
  if (input.enabled && !input.email.trim()) return { type: 'error', message: 'Please enter an email address' };
  try {
    await callService('/api/digest/config', 'Failed to save', { body: digestSaveBody(input) });
    return { type: 'success', message: 'Journal digest settings saved' };
  } catch (error) {
    return { type: 'error', message: error instanceof ServiceError ? error.message : 'Failed to save digest settings' };
  }
}

/** "Send Test Email": the toast to show. */
export async function sendTestDigest(githubToken: string, formEmail: string): Promise<Outcome> {
  let answer: { status?: unknown; error?: unknown; debug?: { email_sent_to?: unknown } } | null;
  try {
    answer = await callService('/api/digest/test', 'Failed to send test email', { body: { github_token: githubToken, use_today: true } });
  } catch (error) {
    return { type: 'error', message: error instanceof ServiceError ? error.message : 'Failed to send test email' };
  }
  if (answer?.status === 'sent') {
    const to = typeof answer.debug?.email_sent_to === 'string' && answer.debug.email_sent_to ? answer.debug.email_sent_to : formEmail;
    return { type: 'success', message: `Test digest sent to ${to}` };
  }
  if (typeof answer?.error === 'string' && answer.error) return { type: 'error', message: answer.error };
  return { type: 'error', message: 'Unexpected response' };
}
