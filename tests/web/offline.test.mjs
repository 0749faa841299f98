// The page as one self-contained file, opened straight from disk: the same
// editor without a server.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser({ serveSite: false });

test('tav-offline.html alone in a folder, opened from disk, runs the editor', async () => {
  // Copied alone: nothing beside it to load.
  const dir = web.scratchDir('tav-offline-');
  fs.copyFileSync(path.join(web.siteDir, 'tav-offline.html'), path.join(dir, 'TAV.html'));
  const url = pathToFileURL(path.join(dir, 'TAV.html')).href;
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const tokens = [{ text: 'kanji' }, 'Space'];
    await web.typeKeys(page, cdp, web.keysOfTokens(tokens));
    const canvas = await web.canvasBits(page);
    const expected = web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), tokens);
    assert.equal(web.screenDifference(canvas, expected), null);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
