import { useEffect, useState } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { isDesktop } from '../bridge/platform';
import { SideNavFrame, type SideNavEntry } from '../shell/placeholders/SideNavFrame';
import { usePageTitle } from '../shell/usePageTitle';
import { useGitHubStore } from '../state/githubStore';
import { fetchAdminStats, type AdminStats } from './adminApi';
import { AdminDashboard } from './AdminDashboard';
import { AdminUsers } from './AdminUsers';
import './admin.css';

const SECTIONS: SideNavEntry[] = [
  { label: 'Dashboard', path: '/admin' },
  { label: 'Users', path: '/admin/users' },
];

type Access = { state: 'checking' } | { state: 'granted'; username: string; stats: AdminStats };

/**
 * "/admin" and "/admin/users". The check here only decides what to draw; every figure comes from
 * the service, which refuses anyone it does not know as an administrator.
 */
export default function AdminConsole() {
  // The service proves who is asking by its session cookies, which the desktop's web view does
  // not send to another origin: the console lives in the browser.
  if (isDesktop()) return <BrowserOnly />;
  return <AdminFrame />;
}

function BrowserOnly() {
  usePageTitle('Admin');
  return (
    <main className="center-page" data-screen="admin-browser-only">
      <div className="center-page__card">
        <h1 className="center-page__title">Admin</h1>
        <p className="center-page__text">The admin console is available in the browser. Sign in on the web app to open it.</p>
        <div className="center-page__actions">
          <Link to="/editor" className="btn btn--secondary">
            Back to app
          </Link>
        </div>
      </div>
    </main>
  );
}

function AdminFrame() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const section = SECTIONS.find((s) => s.path === pathname.replace(/\/+$/, '')) ?? SECTIONS[0];
  usePageTitle(`Admin · ${section.label}`);
  const [access, setAccess] = useState<Access>({ state: 'checking' });

  useEffect(() => {
    let cancelled = false;
    const leave = () => {
      if (!cancelled) navigate('/editor', { replace: true });
    };
    void useGitHubStore.persist.whenHydrated().then(async () => {
      const username = useGitHubStore.getState().username;
      if (!username) return leave();
      try {
        const stats = await fetchAdminStats(username);
        if (!cancelled) setAccess({ state: 'granted', username, stats });
      } catch {
        leave();
      }
    });
    return () => {
      cancelled = true;
    };
  }, [navigate]);

  if (access.state === 'checking') {
    return (
      <main className="center-page" data-screen="admin-check">
        <p className="center-page__text">Checking access...</p>
      </main>
    );
  }
  return (
    <SideNavFrame heading="Admin" entries={SECTIONS} maxWidth="56rem">
      {section.path === '/admin/users' ? <AdminUsers username={access.username} /> : <AdminDashboard stats={access.stats} />}
    </SideNavFrame>
  );
}
