// The page without a network: the service worker keeps the site at the
// first visit, so that a reload with the server gone opens the editor on
// the last saved document and still converts; a new build of the site
// takes over whole once no page of the old one is open, and a build that
// cannot be fetched whole is not used at all. The manifest makes the page
// installable.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser({ serveSite: false });

// The page's worker once it is active, with the files it keeps, after any
// new worker being installed (a visit asks for one) has finished.
async function keptSite(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    for (let worker; (worker = registration.installing);) {
      await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
    }
    const names = await caches.keys();
    const kept = [];
    for (const name of names) {
      const cache = await caches.open(name);
      kept.push({ name, files: (await cache.keys()).map((r) => new URL(r.url).pathname).sort() });
    }
    return { active: registration.active.state, kept };
  });
}

// The site's files as its worker lists them.
function listedFiles(dir) {
  const worker = fs.readFileSync(path.join(dir, 'service_worker.js'), 'utf8');
  return [...worker.matchAll(/^ {4}'([^']+)': '[0-9a-f]{64}',$/gm)].map((m) => m[1]);
}

// Writes the worker of the site in `dir` again for what its files now are,
// as the build does.
function rewriteWorker(dir) {
  const result = spawnSync('cmake', [`-DTEMPLATE=${path.join(web.sourceDir, 'src/hosts/web/service_worker.js')}`,
    `-DSITE=${dir}`, `-DFILES=${listedFiles(dir).join(';')}`, `-DOUTPUT=${path.join(dir, 'service_worker.js')}`,
    '-P', path.join(web.sourceDir, 'cmake/SiteWorker.cmake')]);
  assert.equal(result.status, 0, String(result.stderr));
}

function copyOfSite() {
  const dir = web.scratchDir('tav-site-');
  fs.cpSync(web.siteDir, dir, { recursive: true });
  return dir;
}

test('the worker keeps every file of the site but the self-contained page', async () => {
  const server = await web.serve(web.siteDir);
  const { page, context, errors } = await web.openPage(site.chromium.browser, server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const { active, kept } = await keptSite(page);
    assert.ok(['activating', 'activated'].includes(active));
    const files = fs.readdirSync(web.siteDir, { recursive: true })
      .filter((n) => fs.statSync(path.join(web.siteDir, n)).isFile() &&
        !['tav-offline.html', 'service_worker.js'].includes(n))
      .map((n) => '/' + n.split(path.sep).join('/')).sort();
    assert.equal(kept.length, 1);
    assert.deepEqual(kept[0].files, files);
    // The manifest: installable, with icons that load.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const json = await (await fetch(link.href)).json();
      const icons = [];
      for (const icon of json.icons) {
        const response = await fetch(new URL(icon.src, link.href));
        const bitmap = icon.type === 'image/png' ? await createImageBitmap(await response.blob()) : null;
        icons.push({ sizes: icon.sizes, ok: response.ok, size: bitmap && `${bitmap.width}x${bitmap.height}` });
      }
      return { name: json.name, short: json.short_name, display: json.display, icons };
    });
    assert.ok(manifest.name.startsWith('TAV'));
    assert.equal(manifest.short, 'TAV');
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.length > 0);
    for (const icon of manifest.icons) {
      assert.ok(icon.ok);
      if (icon.size) assert.equal(icon.size, icon.sizes);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('a reload with the server gone opens the editor on the last saved document, and converts', async () => {
  const server = await web.serve(web.siteDir);
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await keptSite(page);
    const edit = ['F10', 'End', { text: ' (kept)' }, 'F2', { text: 'y' }];
    await web.typeKeys(page, cdp, web.keysOfTokens(edit));
    await server.close();

    await page.reload();
    await web.waitForState(page, 'waiting', 0);
    const convert = [{ text: 'kanji' }, 'Space'];
    await web.typeKeys(page, cdp, web.keysOfTokens(convert));
    await web.assertCanvasShows(page, web.scriptHostScreens('GUIDE.TXT', web.guideBytes(),
      [[...edit, 'F3'], convert]));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a new build takes over whole when no page of the old one is open; one that cannot be fetched whole is not used', async () => {
  const dir = copyOfSite();
  const server = await web.serve(dir);
  const context = await site.chromium.browser.createBrowserContext();
  const mark = () => page.evaluate(() => window.tavBuildMark || 'first');
  // A visit after the page was left, so that no page of the site is open
  // in between; `until` visits again, a few times, until the page shows it.
  const visit = async (until) => {
    for (let i = 0; ; i++) {
      await page.goto('about:blank');
      await new Promise((resolve) => setTimeout(resolve, 200));
      await page.goto(server.url);
      await web.waitForState(page, 'waiting', 0);
      if (!until || (await mark()) === until || i === 10) return;
    }
  };
  // Asks for the worker again and waits for the new one to be installed
  // (or to fail).
  const update = () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) return 'no new worker';
    while (!['installed', 'activated', 'redundant'].includes(worker.state)) {
      await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
    }
    return worker.state;
  });
  const page = await context.newPage();
  try {
    await page.goto(server.url);
    await web.waitForState(page, 'waiting', 0);
    const first = await keptSite(page);

    // A second build: another index.html.
    fs.appendFileSync(path.join(dir, 'index.html'), "<script>window.tavBuildMark = 'second';</script>\n");
    rewriteWorker(dir);
    await visit();
    assert.equal(await mark(), 'first', 'the open build goes on with its own files');
    assert.equal(await update(), 'installed');
    await visit('second');
    assert.equal(await mark(), 'second');
    const second = await keptSite(page);
    assert.equal(second.kept.length, 1, 'the first build is no longer kept');
    assert.notEqual(second.kept[0].name, first.kept[0].name);

    // A third build whose tav.data the server no longer has as listed.
    fs.appendFileSync(path.join(dir, 'index.html'), "<script>window.tavBuildMark = 'third';</script>\n");
    const data = path.join(dir, 'tav.data');
    const bytes = fs.readFileSync(data);
    fs.writeFileSync(data, Buffer.concat([bytes, Buffer.from('x')]));
    rewriteWorker(dir);
    fs.writeFileSync(data, bytes);
    assert.equal(await update(), 'redundant');
    await visit();
    assert.equal(await mark(), 'second', 'the build that could not be kept whole is not used');
    assert.deepEqual((await keptSite(page)).kept.map((k) => k.name), [second.kept[0].name]);
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('Chromium finds the page installable', async () => {
  const server = await web.serve(web.siteDir);
  // Not in a context of its own: Chromium installs nothing from those.
  const page = await site.chromium.browser.newPage();
  try {
    await page.goto(server.url);
    await web.waitForState(page, 'waiting', 0);
    await keptSite(page);
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  } finally {
    await page.close();
    await server.close();
  }
});
