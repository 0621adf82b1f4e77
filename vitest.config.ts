import { defineConfig } from 'vitest/config';

// Two projects: "unit" runs pure modules and components under jsdom; "browser" drives real
// Chromium (and the desktop window) through playwright-core and WebKitWebDriver from Node.
export default defineConfig({
  define: {
    __SCRIVLO_DESKTOP_API_BASE__: JSON.stringify('https://scrivlo.test'),
  },
  test: {
    projects: [
      {
        test: {
          name: 'unit',
          environment: 'jsdom',
          include: ['pages/**/*.test.{ts,tsx}'],
          setupFiles: ['tests/support/unit-setup.ts'],
        },
      },
      {
        test: {
          name: 'browser',
          environment: 'node',
          include: ['tests/browser/**/*.test.ts', 'tests/desktop/**/*.test.ts'],
          testTimeout: 120_000,
          hookTimeout: 180_000,
          // A page on a loaded machine can take seconds to show what the default second expects.
          expect: { poll: { timeout: 10_000 } },
          fileParallelism: false,
        },
      },
    ],
  },
});
