/** Every page route of the app. The build writes one HTML file per route so that the desktop
 * bundle and any static server can answer a deep link without a client-side fallback. */
export const ROUTE_PAGES: Record<string, string> = {
  '/': 'index.html',
  '/download': 'download.html',
  '/editor': 'editor.html',
  '/login': 'login.html',
  '/settings/general': 'settings/general.html',
  '/settings/storage': 'settings/storage.html',
  '/settings/ai': 'settings/ai.html',
  '/settings/appearance': 'settings/appearance.html',
  '/settings/account': 'settings/account.html',
  '/admin': 'admin.html',
  '/admin/users': 'admin/users.html',
  '/admin/flags': 'admin/flags.html',
  '/404': '404.html',
  '/_not-found': '_not-found.html',
};
