// Requests to the hosted web service: its base address followed by an "/api/..." path.
import { getApiBaseUrl } from '../bridge/platform';

export function serviceUrl(path: string): string {
  return `${getApiBaseUrl()}${path}`;
}

/** A failure status of the service, with the text of its `error` when it sent one. */
export class ServiceError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = 'ServiceError';
  }
}

async function errorText(response: Response): Promise<string | null> {
  try {
    const answer: unknown = await response.json();
    const error = answer && typeof answer === 'object' ? (answer as { error?: unknown }).error : undefined;
    return typeof error === 'string' && error.trim() ? error : null;
  } catch {
    return null;
  }
}

export interface ServiceRequest {
  method?: 'GET' | 'POST';
  body?: unknown;
  headers?: Record<string, string>;
  /** Send the page's cookies for the service even across origins (the desktop's pages). */
  withSession?: boolean;
}

/**
 * Calls the service and gives the JSON answer (null for an empty one). A failure status rejects
 * with a `ServiceError` carrying the answer's `error`, else `fallback`; a network failure keeps
 * its own message.
 */
export async function callService<T>(path: string, fallback: string, request: ServiceRequest = {}): Promise<T> {
  const headers: Record<string, string> = { ...request.headers };
  if (request.body !== undefined) headers['Content-Type'] = 'application/json';
  let response: Response;
  try {
    response = await fetch(serviceUrl(path), {
      method: request.method ?? (request.body === undefined ? 'GET' : 'POST'),
      headers,
      body: request.body === undefined ? undefined : JSON.stringify(request.body),
      credentials: request.withSession ? 'include' : 'same-origin',
    });
  } catch (error) {
    throw new Error(error instanceof Error && error.message ? error.message : fallback, { cause: error });
  }
  if (!response.ok) throw new ServiceError((await errorText(response)) ?? fallback, response.status);
  const text = await response.text();
  if (!text) return null as T;
  try {
    return JSON.parse(text) as T;
  } catch {
    return null as T;
  }
}
