import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { resolve } from 'node:path';

// The desktop start-up script is its own entry with a fixed name: the host injects it
// into every page before the interface runs, so it cannot carry a content hash.
export default defineConfig({
  plugins: [svelte()],
  build: {
    outDir: process.env.WAGETICK_UI_OUT ?? 'dist',
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        index: resolve(import.meta.dirname, 'index.html'),
        startup: resolve(import.meta.dirname, 'lib/startup.ts'),
      },
      output: {
        entryFileNames: (chunk) =>
          chunk.name === 'startup' ? 'assets/startup.js' : 'assets/[name]-[hash].js',
      },
    },
  },
  test: {
    include: ['**/*.test.ts'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});
