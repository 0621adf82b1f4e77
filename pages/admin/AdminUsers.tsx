import { useEffect, useState } from 'react';
import { fetchAdminUsers, type AdminUser } from './adminApi';

function localDate(iso: string | null): string {
  if (!iso) return '-';
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? '-' : date.toLocaleDateString();
}

/** Only addresses of the web; anything else (a script address) shows the grey circle. */
function safeAvatar(url: string | null): string | null {
  return url && /^https?:\/\//i.test(url) ? url : null;
}

/** The users as the service lists them; held only while the screen is open. */
export function AdminUsers({ username }: { username: string }) {
  const [users, setUsers] = useState<AdminUser[] | null>(null);

  useEffect(() => {
    let cancelled = false;
    fetchAdminUsers(username)
      .catch(() => [])
      .then((list) => {
        if (!cancelled) setUsers(list);
      });
    return () => {
      cancelled = true;
    };
  }, [username]);

  return (
    <section className="admin-screen">
      <h1 className="admin-screen__title">Users</h1>
      {users === null ? (
        <p className="admin-screen__loading">Loading users...</p>
      ) : (
        <div className="admin-table-wrap">
          <table className="admin-table">
            <thead>
              <tr>
                <th scope="col">User</th>
                <th scope="col">Username</th>
                <th scope="col">Last Login</th>
                <th scope="col">Joined</th>
              </tr>
            </thead>
            <tbody>
              {users.map((user) => {
                const avatar = safeAvatar(user.avatar_url);
                return (
                  <tr key={user.id}>
                    <td>
                      <div className="admin-user">
                        {avatar ? (
                          <img className="admin-user__avatar" src={avatar} alt="" referrerPolicy="no-referrer" />
                        ) : (
                          <span className="admin-user__avatar admin-user__avatar--empty" aria-hidden="true" />
                        )}
                        <div className="admin-user__names">
                          <span className="admin-user__name">{user.name || user.username}</span>
                          <span className="admin-user__email">{user.email || '-'}</span>
                        </div>
                      </div>
                    </td>
                    <td className="admin-table__mono">{user.username}</td>
                    <td>{localDate(user.last_login_at)}</td>
                    <td>{localDate(user.created_at)}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
