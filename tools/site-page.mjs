// Writes the served page's index.html with everything its first screen
// needs but the program's wasm and data package inside it, so that one
// response brings them and the page asks for those two (which its <head>
// preloads) while the rest of it is still arriving: the stylesheets the
// template loads from the page's folder as <style>, the program's script
// (TAV_JS) and the page's own scripts, joined in the template's order,
// each made smaller by terser (Debian's, found through NODE_PATH).
//   node tools/site-page.mjs TEMPLATE PAGE_DIR TAV_JS OUTPUT
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const { minify } = require('terser');

const [template, pageDir, tavJs, output] = process.argv.slice(2);
let page = fs.readFileSync(template, 'utf8');

function inline(text, name, closing) {
  if (text.includes(closing)) throw new Error(`${name} holds ${closing} and cannot be written inline`);
  return text;
}
async function smaller(text, name) {
  const result = await minify(text, { compress: true, mangle: true });
  return inline(result.code, name, '</script');
}

page = page.replace(/<link rel="stylesheet" href="([^"/:]+)">/g, (_, name) =>
  `<style>\n${inline(fs.readFileSync(path.join(pageDir, name), 'utf8'), name, '</style')}</style>`);

const scripts = [...page.matchAll(/<script src="([^"/:]+)"><\/script>\n/g)];
const own = scripts.filter((m) => m[1] !== 'tav.js');
if (own.length === 0 || own.length === scripts.length) throw new Error(`${template}: no tav.js and page scripts`);
const joined = own.map((m) => fs.readFileSync(path.join(pageDir, m[1]), 'utf8')).join('');
const program = await smaller(fs.readFileSync(tavJs, 'utf8'), tavJs);
const pageScript = await smaller(joined, 'the page scripts');
for (const m of scripts) {
  let replacement = '';
  if (m[1] === 'tav.js') replacement = `<script>\n${program}\n</script>\n`;
  else if (m === own[0]) replacement = `<script>\n${pageScript}\n</script>\n`;
  page = page.replace(m[0], () => replacement);
}
fs.writeFileSync(output, page);
