// What the tests of the screen's text and of the user's files share: a
// screen read back into its rows' text by the native reader (the same code
// the page runs), and the page's rows as Chromium's accessibility tree
// holds them.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import * as web from './support.mjs';

// The twelve rows' text and the cursor ({ row, column } or null) of a
// screen as canvasBits and scriptHostScreen give it.
export function screenTextOf(bits) {
  const dir = web.scratchDir('tav-screen-text-');
  try {
    const file = path.join(dir, 'screen.pbm');
    fs.writeFileSync(file, Buffer.concat([Buffer.from('P4\n640 200\n'), bits]));
    const result = spawnSync(path.join(web.nativeBuild, 'tests/read_screen_text'),
      [path.join(web.nativeBuild, 'drive_c/font/FONT.14'), file], { encoding: 'utf8' });
    if (result.status !== 0) throw new Error(`read_screen_text: ${result.stderr}`);
    const lines = result.stdout.split('\n');
    const cursor = lines[12].split(' ');
    return {
      rows: lines.slice(0, 12),
      cursor: cursor[1] === 'none' ? null : { row: Number(cursor[1]), column: Number(cursor[2]) },
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page's #screen-text as Chromium's accessibility tree holds it: the
// region's role, name and description, and for each row element its text
// (the text nodes under it, in order) and its live-region property.
export async function accessibleScreen(page, cdp) {
  const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
  const { nodeId: regionId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#screen-text' });
  const { nodeIds } = await cdp.send('DOM.querySelectorAll', { nodeId: root.nodeId, selector: '#screen-text > *' });
  const backendOf = async (nodeId) => (await cdp.send('DOM.describeNode', { nodeId })).node.backendNodeId;
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const byBackend = new Map(nodes.filter((n) => n.backendDOMNodeId).map((n) => [n.backendDOMNodeId, n]));
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const textUnder = (node) => {
    if (node.role?.value === 'StaticText') return node.name?.value ?? '';
    return (node.childIds || []).map((id) => textUnder(byId.get(id))).join('');
  };
  const region = byBackend.get(await backendOf(regionId));
  const rows = [];
  for (const id of nodeIds) {
    const node = byBackend.get(await backendOf(id));
    rows.push({
      text: node ? textUnder(node) : null,
      live: node ? property(node, 'live') ?? null : null,
    });
  }
  return {
    role: region?.role?.value, name: region?.name?.value,
    description: region?.description?.value, rows,
  };
}
