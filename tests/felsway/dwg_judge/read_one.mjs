// read_one.mjs - reads one DWG file with the judge and prints what it found as JSON.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// One file per process: a second read in the same module is not reliable. Usage:
//   node read_one.mjs FILE.dwg
// prints {"error": the library's error code, "ms": time of the read, "entities": [...], "layers": [...], "lineTypes": [...],
// "blocks": [...], "layouts": [...]}
// as one line on standard output.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { Dwg_Object_Type, LibreDwg } from '@mlightcad/libredwg-web';

const here = path.dirname(fileURLToPath(import.meta.url));
const file = process.argv[2];

// The layers as the library reads them, before the conversion: its off flag and the colour's
// index, negative for a layer off before 2004, or the index in the colour value from 2004 on.
function layerStates(data) {
  const out = [];
  const n = lib.dwg_get_num_objects(data);
  for (let i = 0; i < n; i++) {
    const obj = lib.dwg_get_object(data, i);
    if (!obj || lib.dwg_object_get_fixedtype(obj) !== Dwg_Object_Type.DWG_TYPE_LAYER) continue;
    const tio = lib.dwg_object_to_object_tio(obj);
    if (!tio) continue;
    const name = lib.dwg_dynapi_entity_data(tio, 'name');
    const off = lib.dwg_dynapi_entity_data(tio, 'off');
    const c = lib.dwg_dynapi_entity_data(tio, 'color');
    const index = c.method === 0xc3 ? c.rgb & 0xff : c.index;
    out.push({ name, off: off !== 0 || index < 0, colorIndex: Math.abs(index) });
  }
  return out;
}
const bytes = readFileSync(file);
const lib = await LibreDwg.create(path.join(here, 'node_modules/@mlightcad/libredwg-web/wasm/'));
const t0 = process.hrtime.bigint();
// The library's own reading, for its error code (the wrapper's dwg_read_data only warns of one):
// a sum of its error bits, 0 for a file read without fault.
const wasm = lib.wasmInstance;
wasm.FS.writeFile('judged.dwg', new Uint8Array(bytes));
const read = wasm.dwg_read_file('judged.dwg');
wasm.FS.unlink('judged.dwg');
const dwg = read.data;
let out;
if (!dwg || read.error >= 128) {
  out = { error: dwg ? read.error : -1 };
} else {
  const db = lib.convert(dwg);
  const t1 = process.hrtime.bigint();
  out = {
    error: read.error,
    ms: Number(t1 - t0) / 1e6,
    entities: db.entities,
    layers: db.tables.LAYER.entries.map((l) => ({ name: l.name, colorIndex: l.colorIndex, off: l.off, frozen: l.frozen,
                                                  lineType: l.lineType })),
    lineTypes: db.tables.LTYPE.entries.map((t) => ({ name: t.name, length: t.totalPatternLength,
                                                     pattern: (t.pattern || []).map((e) => e.elementLength) })),
    blocks: db.tables.BLOCK_RECORD.entries.map((b) => ({ name: b.name, entities: (b.entities || []).length })),
    layerStates: layerStates(dwg),
    layouts: ((db.objects && db.objects.LAYOUT) || []).map((l) => ({ name: l.layoutName, tabOrder: l.tabOrder,
                                                                      block: l.paperSpaceTableId,
                                                                      limits: [l.minLimit, l.maxLimit] })),
  };
  lib.dwg_free(dwg);
}
process.stdout.write(JSON.stringify(out, (k, v) => (typeof v === 'bigint' ? Number(v) : v)));
process.stdout.write('\n');
