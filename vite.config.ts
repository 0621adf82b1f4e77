import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { ROUTE_PAGES } from './pages/routes';

/** Emits a copy of the built index.html under each route's file name. */
function routePages(): Plugin {
  return {
    name: 'scrivlo-route-pages',
    apply: 'build',
    enforce: 'post',
    generateBundle(_options, bundle) {
      const index = bundle['index.html'];
      if (!index || index.type !== 'asset') return;
      for (const file of Object.values(ROUTE_PAGES)) {
        if (file === 'index.html') continue;
        this.emitFile({ type: 'asset', fileName: file, source: index.source });
      }
    },
  };
}

export default defineConfig({
  root: '.',
  publicDir: 'assets/public',
  plugins: [react(), routePages()],
  define: {
    // Base address of the hosted web service used by desktop builds.
    __SCRIVLO_DESKTOP_API_BASE__: JSON.stringify(
      process.env.SCRIVLO_DESKTOP_API_BASE ?? 'https://scrivlo.app',
    ),
  },
  server: { port: 3000, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Absolute asset URLs: pages are served at nested paths such as /settings/ai.
    assetsDir: 'assets',
    chunkSizeWarningLimit: 2000,
  },
  base: '/',
});
