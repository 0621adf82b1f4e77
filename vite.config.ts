import { readFileSync } from 'node:fs';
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

/** The Content-Security-Policy the desktop host and `--serve` send, read from the host's source. */
export function contentPolicy(): string {
  const source = readFileSync(new URL('./host/core/content_policy.h', import.meta.url), 'utf8');
  const definition = /content_policy\s*=([^;]*(?:;[^;]*)*?);\s*\n\s*\n/.exec(source)?.[1] ?? '';
  const policy = [...definition.matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');
  if (!policy.includes("script-src 'self'")) throw new Error('No content policy in host/core/content_policy.h');
  return policy;
}

/**
 * The same policy as a meta tag in the built pages, for servers that cannot send the header
 * (vite preview, static hosting). First in the head, so that it covers every script. Not in
 * development: the dev server injects an inline script of its own.
 */
function contentPolicyMeta(): Plugin {
  return {
    name: 'scrivlo-content-policy',
    apply: 'build',
    transformIndexHtml: () => [
      { tag: 'meta', attrs: { 'http-equiv': 'Content-Security-Policy', content: contentPolicy() }, injectTo: 'head-prepend' },
    ],
  };
}

export default defineConfig({
  root: '.',
  publicDir: 'assets/public',
  plugins: [react(), contentPolicyMeta(), routePages()],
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
