// Writes FONT.14 for the web page as two planes: every glyph row's left
// byte, then every right byte. The page puts the bytes back in their order
// before the editor starts (drive_c.js); gzip packs the planes some 17% smaller
// than the file as it is, and the font is most of the first screen's bytes.
//   node tools/font-planes.mjs FONT.14 OUTPUT
import fs from 'node:fs';

const [input, output] = process.argv.slice(2);
const font = fs.readFileSync(input);
if (font.length % 2 !== 0) throw new Error(`${input}: ${font.length} bytes, not whole rows of two`);
const half = font.length / 2;
const planes = Buffer.alloc(font.length);
for (let i = 0; i < half; i++) {
  planes[i] = font[2 * i];
  planes[half + i] = font[2 * i + 1];
}
fs.writeFileSync(output, planes);
