// What the page's tests share: a static server on 127.0.0.1 for the built
// site, headless Chromium through puppeteer-core, keys sent as trusted
// keyboard events, the canvas read back as bits, and the script host run on
// the same keys for the screen to compare with.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

// Chromium's network presets ("Fast 4G", "Slow 4G", ...) for the benchmark,
// and its devices ("Pixel 5", ...) for the phone's tests.
export { KnownDevices, PredefinedNetworkConditions } from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
export const nativeBuild = path.resolve(process.env.TAV_NATIVE_BUILD || path.join(sourceDir, 'build'));
export const siteDir = path.resolve(process.env.TAV_SITE || path.join(sourceDir, 'build-web/site'));

export function scratchDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// ---- the server -------------------------------------------------------------------

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves `dir` on 127.0.0.1 at a free port; counts the bytes it sends.
export async function serve(dir) {
  const served = { bytes: 0, requests: 0 };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = path.normalize(decodeURIComponent(url.pathname)).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    served.bytes += body.length;
    served.requests += 1;
    response.writeHead(200, {
      'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'max-age=3600',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    served,
    // Stops serving: every connection is closed, kept-alive ones too.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// ---- the browser ------------------------------------------------------------------

export async function launchBrowser() {
  const userDataDir = scratchDir('tav-chromium-');
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.TAV_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    dumpio: !!process.env.TAV_BROWSER_LOG,
    userDataDir,
    args,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// A tab of `context` open at `url`, shown as on `device` (one of
// KnownDevices) when given, else at 1024 x 700; `prepare(page)`, when
// given, runs before the page loads. Its uncaught errors gather in `errors`.
export async function openTab(context, url, { device, prepare } = {}) {
  const page = await context.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport({ width: 1024, height: 700 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (prepare) await prepare(page);
  await page.goto(url);
  const cdp = await page.createCDPSession();
  return { page, cdp, errors };
}

// A page in a context of its own (its own storage), downloads going to
// `downloadDir` when given; `device` and `prepare` as for openTab.
export async function openPage(browser, url, { downloadDir, device, prepare } = {}) {
  const context = await browser.createBrowserContext();
  if (downloadDir) {
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: downloadDir, browserContextId: context.id,
    });
  }
  return { context, ...await openTab(context, url, { device, prepare }) };
}

export async function waitForState(page, state, keys) {
  try {
    await page.waitForFunction(
      (s, k) => document.documentElement.dataset.tav === s &&
          (k === undefined || document.documentElement.dataset.tavKeys === String(k)),
      { timeout: 20000 }, state, keys);
  } catch (error) {
    const now = await page.evaluate(() => ({ ...document.documentElement.dataset }));
    throw new Error(`waiting for ${state} with ${keys} keys taken, the page shows ` +
      `${now.tav} with ${now.tavKeys}: ${error.message}`);
  }
}

export async function keysTaken(page) {
  return Number(await page.evaluate(() => document.documentElement.dataset.tavKeys));
}

// ---- keys -------------------------------------------------------------------------

// A key as the browser reports it: `key`, `code` and the modifiers held.
export function webKey(key, code, mods = {}) {
  return { key, code, shift: !!mods.shift, ctrl: !!mods.ctrl, alt: !!mods.alt, meta: !!mods.meta,
    none: !!mods.none };
}

const usShifted = '~!@#$%^&*()_+{}|:"<>?';
const usUnshifted = '`1234567890-=[]\\;\',./';
const usCodes = ['Backquote', 'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6',
  'Digit7', 'Digit8', 'Digit9', 'Digit0', 'Minus', 'Equal', 'BracketLeft', 'BracketRight',
  'Backslash', 'Semicolon', 'Quote', 'Comma', 'Period', 'Slash'];

// The key a US keyboard types `ch` with.
export function usKey(ch) {
  if (ch === ' ') return webKey(' ', 'Space');
  if (/[a-z]/.test(ch)) return webKey(ch, 'Key' + ch.toUpperCase());
  if (/[A-Z]/.test(ch)) return webKey(ch, 'Key' + ch, { shift: true });
  let i = usUnshifted.indexOf(ch);
  if (i >= 0) return webKey(ch, usCodes[i]);
  i = usShifted.indexOf(ch);
  if (i >= 0) return webKey(ch, usCodes[i], { shift: true });
  throw new Error(`no US key for ${JSON.stringify(ch)}`);
}

const namedKeys = {
  Enter: webKey('Enter', 'Enter'), Esc: webKey('Escape', 'Escape'), Tab: webKey('Tab', 'Tab'),
  BS: webKey('Backspace', 'Backspace'), Space: webKey(' ', 'Space'),
  'S-Tab': webKey('Tab', 'Tab', { shift: true }),
  Up: webKey('ArrowUp', 'ArrowUp'), Down: webKey('ArrowDown', 'ArrowDown'),
  Left: webKey('ArrowLeft', 'ArrowLeft'), Right: webKey('ArrowRight', 'ArrowRight'),
  Home: webKey('Home', 'Home'), End: webKey('End', 'End'),
  PgUp: webKey('PageUp', 'PageUp'), PgDn: webKey('PageDown', 'PageDown'),
  Del: webKey('Delete', 'Delete'),
};

// The browser keys for a list of key-script tokens ("text" strings are
// written here as { text }), one step each.
export function keysOfTokens(tokens) {
  const keys = [];
  for (const token of tokens) {
    if (typeof token === 'object') {
      for (const ch of token.text) keys.push(usKey(ch));
    } else if (/^F([1-9]|10)$/.test(token)) {
      keys.push(webKey(token, token));
    } else if (/^C-[a-z]$/.test(token)) {
      keys.push(webKey(token[2], 'Key' + token[2].toUpperCase(), { ctrl: true }));
    } else if (token === 'Paste') {
      throw new Error('Paste is no key of the browser: fire a paste event');
    } else if (namedKeys[token]) {
      keys.push(namedKeys[token]);
    } else {
      throw new Error(`unknown token ${token}`);
    }
  }
  return keys;
}

// The key-script text for the same tokens.
export function scriptOfTokens(tokens) {
  return tokens.map((t) => (typeof t === 'object'
    ? '"' + t.text.replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"' : t)).join('\n') + '\n';
}

// Sends one key as trusted events (keydown with its character, keyup).
export async function sendKey(cdp, k) {
  const modifiers = (k.alt ? 1 : 0) | (k.ctrl ? 2 : 0) | (k.meta ? 4 : 0) | (k.shift ? 8 : 0);
  const text = [...k.key].length === 1 && !k.ctrl && !k.alt && !k.meta ? k.key : undefined;
  await cdp.send('Input.dispatchKeyEvent', {
    type: text ? 'keyDown' : 'rawKeyDown', key: k.key, code: k.code, text, unmodifiedText: text,
    modifiers,
  });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: k.key, code: k.code, modifiers });
}

// Sends each key and waits until the editor has taken it and waits again,
// as the script host delivers one step each time the system waits. A key
// marked `none` must type nothing: the count of keys taken stays, which
// the next key's wait checks.
export async function typeKeys(page, cdp, keys) {
  let taken = await keysTaken(page);
  for (const k of keys) {
    await sendKey(cdp, k);
    if (k.none) continue;
    taken += 1;
    await waitForState(page, 'waiting', taken);
  }
}

// Types `keys`, the last of which ends the program.
export async function typeKeysToEnd(page, cdp, keys) {
  await typeKeys(page, cdp, keys.slice(0, -1));
  const taken = await keysTaken(page);
  await sendKey(cdp, keys[keys.length - 1]);
  await waitForState(page, 'ended', taken + 1);
}

// Waits for a finished download of `name` in `dir` and gives its bytes.
export async function downloaded(dir, name) {
  const file = path.join(dir, name);
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return fs.readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download of ${name}: ${fs.readdirSync(dir).join(', ')}`);
}

// ---- screens ----------------------------------------------------------------------

// The canvas as 16000 bytes, 80 a line, a set bit for a white pixel; null
// when a pixel is neither white nor black.
export async function canvasBits(page) {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
  const bits = Buffer.alloc(16000);
  for (let p = 0; p < 640 * 200; p++) {
    const [r, g, b, a] = rgba.slice(p * 4, p * 4 + 4);
    const white = r === 255 && g === 255 && b === 255 && a === 255;
    const black = r === 0 && g === 0 && b === 0 && a === 255;
    if (!white && !black) return null;
    if (white) bits[p >> 3] |= 0x80 >> (p & 7);
  }
  return bits;
}

// Where two screens differ: the count of pixels and the first one.
export function screenDifference(a, b) {
  let count = 0;
  let first = null;
  for (let i = 0; i < 16000; i++) {
    const d = a[i] ^ b[i];
    if (!d) continue;
    for (let bit = 0; bit < 8; bit++) {
      if (d & (0x80 >> bit)) {
        count++;
        if (!first) first = { x: (i % 80) * 8 + bit, y: Math.floor(i / 80) };
      }
    }
  }
  return count === 0 ? null : { count, first };
}

// Runs the script host (the native RAM-font build) on `documentName` with
// one key script for each list of tokens in `runs`, one run after the
// other on the same scratch copy of drive C: and the same document folder
// (so what one run saved or learnt, the next finds). Every run but the last
// ends the program (F3); the last one's screen is given. A run is a list of
// tokens, or { tokens, recovery, left, clipboard }: `recovery` is its
// TAV_RECOVERY, a run `left` ends when its key script does, as a closed tab
// leaves the editor (unsaved text then has its recovery copy for the next
// run), and `clipboard` is the UTF-8 text of its TAV_CLIPBOARD file.
export function scriptHostScreens(documentName, documentBytes, runs) {
  const dir = scratchDir('tav-script-');
  try {
    fs.cpSync(path.join(nativeBuild, 'drive_c'), path.join(dir, 'drive_c'), { recursive: true });
    fs.mkdirSync(path.join(dir, 'doc'));
    if (documentBytes) fs.writeFileSync(path.join(dir, 'doc', documentName), documentBytes);
    const screen = path.join(dir, 'screen.pbm');
    runs.forEach((run, i) => {
      const { tokens, recovery, left, clipboard } = Array.isArray(run) ? { tokens: run } : run;
      fs.writeFileSync(path.join(dir, 'keys.txt'), scriptOfTokens(tokens));
      if (clipboard !== undefined) fs.writeFileSync(path.join(dir, 'clipboard.txt'), clipboard);
      const result = spawnSync(path.join(nativeBuild, 'tav'), [documentName], {
        cwd: path.join(dir, 'doc'),
        env: {
          PATH: process.env.PATH, HOME: dir, TAV_HOST: 'script',
          TAV_KEYS: path.join(dir, 'keys.txt'), TAV_SCREEN: screen,
          TAV_DRIVE_C: path.join(dir, 'drive_c'),
          ...(recovery ? { TAV_RECOVERY: recovery } : {}),
          ...(clipboard !== undefined ? { TAV_CLIPBOARD: path.join(dir, 'clipboard.txt') } : {}),
        },
        timeout: 30000,
      });
      const expected = i === runs.length - 1 || left ? 2 : 0;
      if (result.status !== expected) {
        throw new Error(`script host run ${i} ended with ${result.status}: ${result.stderr}`);
      }
    });
    const pbm = fs.readFileSync(screen);
    const header = 'P4\n640 200\n';
    if (pbm.subarray(0, header.length).toString('latin1') !== header) {
      throw new Error('the script host wrote no PBM');
    }
    return pbm.subarray(header.length);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

export function scriptHostScreen(documentName, documentBytes, tokens) {
  return scriptHostScreens(documentName, documentBytes, [tokens]);
}

export const guideBytes = () => fs.readFileSync(path.join(sourceDir, 'samples/GUIDE.TXT'));

// Chooses a file of the user's in the page's #open input. The page reads
// it after the change event, so the file stays until this process ends.
let uploadDir = null;
export async function chooseFile(page, userName, bytes) {
  if (!uploadDir) {
    uploadDir = scratchDir('tav-upload-');
    process.on('exit', () => fs.rmSync(uploadDir, { recursive: true, force: true }));
  }
  const dir = fs.mkdtempSync(path.join(uploadDir, 'file-'));
  const file = path.join(dir, userName);
  fs.writeFileSync(file, bytes);
  const input = await page.$('#open');
  await input.uploadFile(file);
}

export async function waitForDocument(page, userName) {
  await page.waitForFunction((n) => document.getElementById('document-name').textContent === n,
    { timeout: 20000 }, userName);
}

// Opens a file of the user's through #open, as a person choosing it would;
// the editor in use quits first (Esc, Esc, F3 on an unchanged text), so the
// keys taken grow by those three.
export async function openDocument(page, userName, bytes) {
  const before = await keysTaken(page);
  const running = await page.evaluate(() => document.documentElement.dataset.tav !== 'ended');
  await chooseFile(page, userName, bytes);
  await waitForDocument(page, userName);
  await waitForState(page, 'waiting', before + (running ? 3 : 0));
}

// The built site served and one browser for the tests of a file, started
// before its first test and stopped after its last: `site.server` and
// `site.chromium` once the tests run.
export function useSiteAndBrowser({ serveSite = true } = {}) {
  const site = { server: null, chromium: null };
  before(async () => {
    if (serveSite) site.server = await serve(siteDir);
    site.chromium = await launchBrowser();
  });
  after(async () => {
    await site.chromium?.close();
    await site.server?.close();
  });
  return site;
}

// The canvas holds only the two colours and shows `expected` pixel for pixel.
export async function assertCanvasShows(page, expected) {
  const canvas = await canvasBits(page);
  assert.ok(canvas, 'every canvas pixel is #FFFFFF or #000000');
  assert.equal(screenDifference(canvas, expected), null);
}
