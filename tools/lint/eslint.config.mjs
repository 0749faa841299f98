// ESLint over the tree's JavaScript: the page's scripts (classic scripts
// in the browser, sharing the globals below), its service worker, and the
// web tests, benchmark and tools (modules on node, whose page.evaluate
// callbacks run in the browser).
import js from '@eslint/js';
import globals from 'globals';

// What the page's scripts and the program (tav.js) define for each other.
const pageGlobals = Object.fromEntries([
  'createTav', 'tavClipboard', 'tavDrafts', 'tavDriveC', 'tavFiles', 'tavKeybar', 'tavLayout',
  'tavMonitor', 'tavNames', 'tavPage', 'tavProgramHost', 'tavScreenText', 'tavSingleTab',
  'tavStorage',
].map((name) => [name, 'readonly']));

export default [
  js.configs.recommended,
  {
    files: ['src/hosts/web/**/*.js'],
    ignores: ['src/hosts/web/service_worker.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...pageGlobals },
    },
  },
  {
    files: ['src/hosts/web/service_worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['**/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser, ...pageGlobals },
    },
  },
  {
    rules: {
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
    },
  },
];
