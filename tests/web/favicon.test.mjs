// The page's own icon: every <link rel="icon"> loads from the served site,
// a PNG at the size it declares and as the native build drew it, the SVG
// as an SVG.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

test('each page icon loads at its declared size, the build\'s own picture', async () => {
  const { page, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const icons = await page.evaluate(async () => {
      const found = [];
      for (const link of document.querySelectorAll('link[rel="icon"]')) {
        const response = await fetch(link.href);
        const blob = await response.blob();
        const bitmap = link.type === 'image/png' ? await createImageBitmap(blob) : null;
        found.push({
          href: link.getAttribute('href'), type: link.type, sizes: link.getAttribute('sizes'),
          ok: response.ok, contentType: response.headers.get('content-type'),
          size: bitmap && `${bitmap.width}x${bitmap.height}`,
          bytes: Array.from(new Uint8Array(await blob.arrayBuffer())),
        });
      }
      return found;
    });
    assert.deepEqual(icons.map((i) => i.type).sort(), ['image/png', 'image/png', 'image/svg+xml']);
    for (const icon of icons) {
      assert.ok(icon.ok, icon.href);
      const built = fs.readFileSync(path.join(web.nativeBuild, 'icons', path.basename(icon.href)));
      assert.deepEqual(Buffer.from(icon.bytes), built, `${icon.href} is the native build's file`);
      if (icon.type === 'image/png') assert.equal(icon.size, icon.sizes, icon.href);
      else assert.match(icon.contentType, /^image\/svg\+xml/, icon.href);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
