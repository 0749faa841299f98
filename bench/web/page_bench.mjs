// The web page's figures in headless Chromium: the time from navigation to
// the first screen (a cold visit in a fresh browser context, and a reload),
// the same under Chromium's "Fast 4G" and "Slow 4G" network emulation with
// the site served gzip-compressed, the bytes a cold visit transfers before
// its first screen and when the files that follow it arrive, the time from
// a key's event to the painted canvas (measured in the page) for a
// hardware key and for text a soft keyboard inserts, and what each file of
// the site weighs, plain and compressed. The first screen's figures under
// throttling are budgets: one missed prints MISSED and the run exits 1.
//   node bench/web/page_bench.mjs     (after make web; make bench-web runs it)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import * as web from '../../tests/web/support.mjs';

// The budgets: the first screen's median time under each network, and
// the bytes received before it.
const budgets = { 'Fast 4G': 500, 'Slow 4G': 2000 };
const bytesBudget = 200000;
// The files fetched after the first screen, whose arrival a throttled
// visit waits for and reports.
const lateFiles = ['FONT.14.planes', 'JISYO.DIC'];

const visits = 7;
const throttledVisits = 3;
const keyRounds = 30;  // 10 keys each
const softRounds = 30;  // 8 insertions each

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor((s.length - 1) / 2)];
}
function percentile(values, p) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
}
const firstScreen = (page) => page.evaluate(() => window.tavTimes.firstScreen);

// The site as a static server sends it when the browser accepts gzip: each
// file compressed at zlib's default level, with its length, no caching.
async function serveGzip(dir) {
  const packed = new Map();
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    if (fs.statSync(file).isFile()) packed.set(name, zlib.gzipSync(fs.readFileSync(file)));
  }
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname)
      .replace(/^\/+/, '') || 'index.html';
    const body = packed.get(name);
    if (!body) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(name)] || 'application/octet-stream',
      'Content-Encoding': 'gzip', 'Content-Length': body.length, 'Cache-Control': 'no-cache',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A cold visit under `conditions` (null: none): the first screen's time and
// the bytes the browser received for what it asked before that screen.
async function throttledVisit(browser, url, conditions) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 700 });
    if (conditions) await page.emulateNetworkConditions(conditions);
    await page.goto(url);
    await web.waitForState(page, 'waiting', 0);
    await page.waitForFunction((names) => names.every((name) => performance.getEntriesByType('resource')
      .some((e) => e.name.endsWith('/' + name) && e.responseEnd > 0)), { timeout: 60000 }, lateFiles);
    return await page.evaluate((names) => {
      const first = window.tavTimes.firstScreen;
      let bytes = performance.getEntriesByType('navigation')[0].transferSize;
      const late = {};
      for (const entry of performance.getEntriesByType('resource')) {
        if (entry.startTime < first) bytes += entry.transferSize;
        const name = names.find((n) => entry.name.endsWith('/' + n));
        if (name) late[name] = { at: entry.responseEnd - first, bytes: entry.transferSize };
      }
      return { first, bytes, late };
    }, lateFiles);
  } finally {
    await context.close();
  }
}

const server = await web.serve(web.siteDir);
const gzipServer = await serveGzip(web.siteDir);
const chromium = await web.launchBrowser();
try {
  const cold = [];
  const reloaded = [];
  let transferred = 0;
  for (let i = 0; i < visits; i++) {
    const before = server.served.bytes;
    const { page, context } = await web.openPage(chromium.browser, server.url);
    await web.waitForState(page, 'waiting', 0);
    cold.push(await firstScreen(page));
    transferred = server.served.bytes - before;
    await page.reload();
    await web.waitForState(page, 'waiting', 0);
    reloaded.push(await firstScreen(page));
    await context.close();
  }

  const networks = [];
  for (const name of ['Fast 4G', 'Slow 4G']) {
    const runs = [];
    for (let i = 0; i < throttledVisits; i++) {
      runs.push(await throttledVisit(chromium.browser, gzipServer.url, web.PredefinedNetworkConditions[name]));
    }
    networks.push({ name, runs });
  }

  // Keys: direct input, a word typed and taken back again, so the text
  // stays the same size.
  const { page, cdp, context } = await web.openPage(chromium.browser, server.url);
  await web.waitForState(page, 'waiting', 0);
  await web.typeKeys(page, cdp, web.keysOfTokens(['F10', 'Down', 'End']));
  await page.evaluate(() => {
    window.tavTimes.keyToPaint = [];
    window.tavTimes.eventToPaint = [];
  });
  const round = web.keysOfTokens([{ text: 'tav' }, 'BS', 'BS', 'BS', 'Left', 'Right', 'Up', 'Down']);
  for (let i = 0; i < keyRounds; i++) await web.typeKeys(page, cdp, round);
  const keyTimes = await page.evaluate(() => window.tavTimes.keyToPaint);
  const eventTimes = await page.evaluate(() => window.tavTimes.eventToPaint);

  // The same through the text field a soft keyboard types into: each
  // insertion one character, each deletion a Backspace.
  let softTimes = null;
  if (await page.$('#soft-input')) {
    await page.focus('#soft-input');
    await page.evaluate(() => { window.tavTimes.keyToPaint = []; });
    let taken = await web.keysTaken(page);
    for (let i = 0; i < softRounds; i++) {
      for (const text of ['t', 'a', 'v']) {
        await cdp.send('Input.insertText', { text });
        await web.waitForState(page, 'waiting', ++taken);
      }
      for (let j = 0; j < 3; j++) {
        await web.sendKey(cdp, web.webKey('Backspace', 'Backspace'));
        await web.waitForState(page, 'waiting', ++taken);
      }
      for (const text of ['x', 'y']) {
        await cdp.send('Input.insertText', { text });
        await web.waitForState(page, 'waiting', ++taken);
        await web.sendKey(cdp, web.webKey('Backspace', 'Backspace'));
        await web.waitForState(page, 'waiting', ++taken);
      }
    }
    softTimes = await page.evaluate(() => window.tavTimes.keyToPaint);
  }
  await context.close();

  console.log(`first screen, cold visit:    median ${median(cold).toFixed(1)} ms (${visits} visits, ${cold.map((t) => t.toFixed(0)).join(' ')})`);
  console.log(`first screen, reload:        median ${median(reloaded).toFixed(1)} ms (${reloaded.map((t) => t.toFixed(0)).join(' ')})`);
  const verdicts = [];
  const verdict = (what, value, budget, unit) => {
    const met = value <= budget;
    verdicts.push(`${what}: ${value} ${unit}, budget ${budget} ${unit}: ${met ? 'met' : 'MISSED'}`);
    return met;
  };
  let allMet = true;
  for (const { name, runs } of networks) {
    const firsts = runs.map((r) => r.first);
    const bytes = median(runs.map((r) => r.bytes));
    console.log(`first screen, ${name} gzip: ${name.length < 7 ? ' ' : ''}median ${median(firsts).toFixed(0)} ms ` +
      `(${throttledVisits} cold visits, ${firsts.map((t) => t.toFixed(0)).join(' ')}), ` +
      `${bytes} bytes received before it`);
    for (const file of lateFiles) {
      const at = runs.map((r) => r.late[file].at);
      console.log(`  then ${file}: ${runs[0].late[file].bytes} bytes, in at +${median(at).toFixed(0)} ms ` +
        `(${at.map((t) => t.toFixed(0)).join(' ')})`);
    }
    allMet = verdict(`first screen under ${name}, median`, Math.round(median(firsts)), budgets[name], 'ms') && allMet;
    allMet = verdict(`bytes before the first screen under ${name}`, bytes, bytesBudget, 'bytes') && allMet;
  }
  const times = (t) => `median ${median(t).toFixed(2)} ms, 99th percentile ${percentile(t, 99).toFixed(2)} ms (${t.length} keys)`;
  console.log(`key to painted canvas:       ${times(keyTimes)}`);
  console.log(`  from the event's timeStamp: ${times(eventTimes)}`);
  console.log(`soft keyboard to canvas:     ${softTimes ? times(softTimes) : 'the page has no soft keyboard field'}`);
  console.log(`transferred at a cold visit: ${transferred} bytes`);
  let plain = 0;
  let packed = 0;
  const names = fs.readdirSync(web.siteDir).filter((n) => fs.statSync(path.join(web.siteDir, n)).isFile()).sort();
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(web.siteDir, name));
    const gz = zlib.gzipSync(bytes).length;
    if (name !== 'tav-offline.html') {
      plain += bytes.length;
      packed += gz;
    }
    console.log(`  ${name.padEnd(22)} ${String(bytes.length).padStart(8)} bytes, gzip ${String(gz).padStart(8)}`);
  }
  console.log(`  the page (served)      ${String(plain).padStart(8)} bytes, gzip ${String(packed).padStart(8)}`);
  for (const line of verdicts) console.log(line);
  if (!allMet) process.exitCode = 1;
} finally {
  await chromium.close();
  await gzipServer.close();
  await server.close();
}
