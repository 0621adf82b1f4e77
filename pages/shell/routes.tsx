import { Navigate, type RouteObject } from 'react-router';
import { AppLayout, RootErrorScreen } from './AppLayout';
import { lazyPage } from './lazyPage';

// Every screen is its own chunk: the landing page never loads the editor's code.
const LandingPage = lazyPage(() => import('../marketing/LandingPage'));
const DownloadPage = lazyPage(() => import('../marketing/DownloadPage'));
const EditorPage = lazyPage(() => import('../workspace/EditorPage'));
const LoginPage = lazyPage(() => import('../service/LoginScreen'));
const SettingsPage = lazyPage(() => import('../settings/SettingsScreen'));
const AdminPage = lazyPage(() => import('../admin/AdminConsole'));
const NotFoundPage = lazyPage(() => import('./NotFoundPage'));

export const SETTINGS_PATHS = [
  '/settings/general',
  '/settings/storage',
  '/settings/ai',
  '/settings/appearance',
  '/settings/account',
] as const;

export const ADMIN_PATHS = ['/admin', '/admin/users'] as const;

export const appRoutes: RouteObject[] = [
  {
    element: <AppLayout />,
    errorElement: <RootErrorScreen />,
    children: [
      { path: '/', element: <LandingPage /> },
      { path: '/download', element: <DownloadPage /> },
      { path: '/editor', element: <EditorPage /> },
      { path: '/login', element: <LoginPage /> },
      { path: '/settings', element: <Navigate to="/settings/general" replace /> },
      ...SETTINGS_PATHS.map((path) => ({ path, element: <SettingsPage /> })),
      ...ADMIN_PATHS.map((path) => ({ path, element: <AdminPage /> })),
      { path: '/404', element: <NotFoundPage /> },
      { path: '/_not-found', element: <NotFoundPage /> },
      { path: '*', element: <NotFoundPage /> },
    ],
  },
];
