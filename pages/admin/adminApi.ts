// The administrators' endpoints. The header names who is asking; the service decides from the
// request's own session (its cookies) whether that is an administrator.
import { callService } from '../service/serviceClient';

export interface AdminStats {
  total_users: number;
}

export interface AdminUser {
  id: string;
  username: string;
  name: string | null;
  email: string | null;
  avatar_url: string | null;
  last_login_at: string | null;
  created_at: string | null;
}

const request = (username: string) => ({ headers: { 'x-github-username': username }, withSession: true });

export function fetchAdminStats(username: string): Promise<AdminStats> {
  return callService<AdminStats>('/api/admin/stats', 'Access denied', request(username));
}

export async function fetchAdminUsers(username: string): Promise<AdminUser[]> {
  const list = await callService<unknown>('/api/admin/users', 'Failed to load users', request(username));
  return Array.isArray(list) ? (list as AdminUser[]) : [];
}
