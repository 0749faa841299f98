// The web page's figures in headless Chromium: the time from navigation to
// the first screen (a cold visit in a fresh browser context, and a reload),
// the time from a key's event to the painted canvas (measured in the page),
// and what a first visit transfers, plain and gzip-compressed.
//   node bench/web/page_bench.mjs     (after make web; make bench-web runs it)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as web from '../../tests/web/support.mjs';

const visits = 7;
const keyRounds = 30;  // 10 keys each

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor((s.length - 1) / 2)];
}
function percentile(values, p) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
}
const firstScreen = (page) => page.evaluate(() => window.tavTimes.firstScreen);

const server = await web.serve(web.siteDir);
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
  await context.close();

  console.log(`first screen, cold visit:    median ${median(cold).toFixed(1)} ms (${visits} visits, ${cold.map((t) => t.toFixed(0)).join(' ')})`);
  console.log(`first screen, reload:        median ${median(reloaded).toFixed(1)} ms (${reloaded.map((t) => t.toFixed(0)).join(' ')})`);
  const times = (t) => `median ${median(t).toFixed(2)} ms, 99th percentile ${percentile(t, 99).toFixed(2)} ms (${t.length} keys)`;
  console.log(`key to painted canvas:       ${times(keyTimes)}`);
  console.log(`  from the event's timeStamp: ${times(eventTimes)}`);
  console.log(`transferred at a cold visit: ${transferred} bytes`);
  let plain = 0;
  let packed = 0;
  for (const name of ['index.html', 'page.css', 'page.js', 'tav.js', 'tav.wasm', 'tav.data', 'tav-offline.html']) {
    const bytes = fs.readFileSync(path.join(web.siteDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    if (name !== 'tav-offline.html') {
      plain += bytes.length;
      packed += gz;
    }
    console.log(`  ${name.padEnd(17)} ${String(bytes.length).padStart(8)} bytes, gzip ${String(gz).padStart(8)}`);
  }
  console.log(`  the page (served) ${String(plain).padStart(8)} bytes, gzip ${String(packed).padStart(8)}`);
} finally {
  await chromium.close();
  await server.close();
}
