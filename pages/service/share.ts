import { callService } from './serviceClient';

export const SHARE_FAILED = 'Failed to send email';

export interface ShareRequest {
  to: string;
  title: string;
  /** The note's content as HTML. */
  content: string;
  /** Left out when empty. */
  message?: string;
}

/** Sends the note by e-mail through the service; rejects with the service's `error` or "Failed to send email". */
export async function shareByEmail(request: ShareRequest): Promise<void> {
  const message = request.message?.trim() ? request.message : undefined;
  await callService('/api/share', SHARE_FAILED, {
    body: { to: request.to.trim(), title: request.title, content: request.content, ...(message ? { message } : {}) },
  });
}
