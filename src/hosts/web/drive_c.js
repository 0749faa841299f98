// Drive C:'s font and dictionary, put in place before the program starts.
// The served page ships the dictionary text beside the program (JISYO.DIC,
// with only its size in the package) and the font's package holds only
// the glyphs of the first screen (FONT.14.first; the whole font is
// FONT.14.planes beside the program): the first screen waits for neither,
// and their bytes are fetched after it.
'use strict';

window.tavDriveC = (function () {
  const { dicDir, packDir } = window.tavStorage;

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  const fontPath = '/c/font/FONT.14';

  // The font from the two planes it is packed as (every glyph row's left
  // byte, then every right byte: tools/font-planes.mjs).
  function fontOfPlanes(planes) {
    const half = planes.length / 2;
    const font = new Uint8Array(planes.length);
    for (let i = 0; i < half; i++) {
      font[2 * i] = planes[i];
      font[2 * i + 1] = planes[half + i];
    }
    return font;
  }

  // The font, whole from the package; or its first part (a count, the
  // Shift-JIS codes it holds, then the file with every other glyph blank:
  // tools/make_first_font.cpp), the rest a late font of `host` that the
  // page fetches after the first screen and the program reads again when
  // it has come (page_link.cpp).
  function prepareFont(FS, host, print) {
    FS.mkdirTree('/c/font');
    const whole = packDir + '/FONT.14.planes';
    if (window.tavStorage.exists(FS, whole)) {
      FS.writeFile(fontPath, fontOfPlanes(FS.readFile(whole)));
      FS.unlink(whole);
      return;
    }
    const packed = packDir + '/FONT.14.first';
    const part = FS.readFile(packed);
    const count = part[0] | part[1] << 8;
    const codes = new Set();
    for (let i = 0; i < count; i++) codes.add(part[2 + 2 * i] | part[3 + 2 * i] << 8);
    const file = part.subarray(2 + 2 * count);
    FS.writeFile(fontPath, file);
    FS.unlink(packed);
    host.lateFont = lateFile(host, fontPath, 'FONT.14.planes', file.length, print,
      (bytes) => host.module.FS.writeFile(fontPath, fontOfPlanes(bytes)));
    host.lateFont.codes = codes;
    host.lateFont.taken = false;
  }

  // True when Shift-JIS `bytes` hold a double-byte character whose glyph
  // the late font's first part lacks.
  function lacksGlyphs(font, bytes) {
    for (let i = 0; i + 1 < bytes.length; i++) {
      const b = bytes[i];
      if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) continue;
      if (!font.codes.has(b << 8 | bytes[i + 1])) return true;
      i++;
    }
    return false;
  }

  // A file the editor may open before its bytes have come: `arrived` and
  // `arrival` tell the program when its reads and writes may go on. The
  // bytes are fetched when `fetch` is called, again after a failure (said
  // once with `print`), until they come whole; `put` puts them in place
  // (by default, as the file's bytes, kept in the storage).
  function lateFile(host, path, url, size, print, put) {
    const file = { path, url, size, arrived: false, arrival: null, fetching: false, failed: false };
    let arrive;
    file.arrival = new Promise((resolve) => { arrive = resolve; });
    file.fetch = async function () {
      if (file.fetching || file.arrived) return;
      file.fetching = true;
      for (let delay = 1000; !file.arrived && !host.ended; delay = Math.min(delay * 2, 30000)) {
        try {
          const response = await fetch(url);
          if (!response.ok) throw new Error(url + ': ' + response.status);
          const bytes = new Uint8Array(await response.arrayBuffer());
          if (bytes.length !== size) throw new Error(url + ': ' + bytes.length + ' bytes, not ' + size);
          if (host.ended) return;
          file.arrived = true;
          if (put) {
            put(bytes);
          } else {
            host.module.FS.writeFile(path, bytes);
            host.keep();
          }
          arrive();
          return;
        } catch (error) {
          // Said once on the page: a conversion waits for it meanwhile.
          if (!file.failed) print(url + ' has not come yet (' + error.message + '); trying again');
          file.failed = true;
          await new Promise((resolve) => setTimeout(resolve, delay));
        }
      }
    };
    return file;
  }

  // The dictionary as shipped, unless the kept one belongs to the same
  // index (then it holds what was learnt). Where the package holds only the
  // text's size, the editor opens an empty file in its place, and a read or
  // write of that file waits (page_link.cpp) until the text has arrived and
  // been put in it: a late file of `host`.
  function prepareDictionary(FS, host, print) {
    const packedIndex = FS.readFile(packDir + '/JISYO.IDX');
    const packed = window.tavStorage.exists(FS, packDir + '/JISYO.DIC');
    const size = packed ? FS.stat(packDir + '/JISYO.DIC').size
                        : Number(FS.readFile(packDir + '/JISYO.DIC.size', { encoding: 'utf8' }));
    let keep = false;
    try {
      keep = sameBytes(FS.readFile(dicDir + '/JISYO.IDX'), packedIndex) &&
          FS.stat(dicDir + '/JISYO.DIC').size === size;
    } catch (e) {
      keep = false;
    }
    if (keep) return;
    FS.writeFile(dicDir + '/JISYO.IDX', packedIndex);
    if (packed) {
      FS.writeFile(dicDir + '/JISYO.DIC', FS.readFile(packDir + '/JISYO.DIC'));
      return;
    }
    FS.writeFile(dicDir + '/JISYO.DIC', new Uint8Array(0));
    host.lateFiles.push(lateFile(host, dicDir + '/JISYO.DIC', 'JISYO.DIC', size, print));
  }

  return { prepareFont, lacksGlyphs, prepareDictionary };
})();
