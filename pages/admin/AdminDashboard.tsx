import type { AdminStats } from './adminApi';

export function AdminDashboard({ stats }: { stats: AdminStats | null }) {
  const total = stats && typeof stats.total_users === 'number' ? stats.total_users.toLocaleString() : '-';
  return (
    <section className="admin-screen">
      <h1 className="admin-screen__title">Dashboard</h1>
      <div className="admin-cards">
        <div className="admin-card">
          <p className="admin-card__label">Total Users</p>
          <p className="admin-card__value">{total}</p>
        </div>
      </div>
    </section>
  );
}
