// The page of vindrel: FONTX2 fonts opened, drawn, edited, merged, checked
// and saved in the browser. Every font operation is the tools' own, compiled
// to WebAssembly (core.js and binding.cpp): the merge, the converter and the
// viewer run on files in the core's memory, and the font being edited is
// held by the core as its FONTX2 bytes. This script only draws and asks.
//
// The core's memory file system:
//   /open  the font being opened, and /conv what the converter made of it
//   /page  the page's font under its name, beside a second font to merge
//   /save  what a save wrote, until it is handed to the browser

const TOOL_MERGE = 0;
const TOOL_CONV = 1;
const TOOL_SHOW = 2;
// The font module's results the page tells apart.
const NO_ERROR = 0;
const NOT_FONTX2 = 5;
const TYPE_SINGLE = 0;
// The cell sizes of a new font, as the core makes them (binding.cpp).
const NEW_FONT_MAX = 255;
// Undo keeps the last 200 steps, and no more than 64 MiB of them: a step
// that adds a code or merges holds the whole font before and after.
const UNDO_LIMIT = 200;
const UNDO_BYTES = 64 << 20;
// The height in pixels of the character under each glyph of the sheet, in
// the page's own font, when the sheet shows them (#sheet-chars).
const CAPTION_SIZE = 11;
// Zoom steps either way from the size that fits the view.
const ZOOM_STEPS = 4;
// The layout of a narrow screen: the sheet or the editor (page.css too).
const NARROW = window.matchMedia('(max-width: 699px)');
const SAMPLE_SINGLE = 'The quick brown fox 0123 ｱｲｳ';
const SAMPLE_DOUBLE = '漢字とかなの見本、ＦＯＮＴＸ２';

const $ = (id) => document.getElementById(id);
const utf8 = new TextEncoder();
const utf8Text = new TextDecoder('utf-8');
const sjisText = new TextDecoder('shift_jis');

// Everything the page holds, in one place.
const state = {
  core: null,
  captured: { out: [], err: [] },
  font: null,            // what the core says of the page's font (web_info)
  fontName: 'font.fnt',  // the name it goes by
  rows: [],              // the first code of each sheet row, ascending
  shownCodes: new Set(), // codes gone to that no area holds, shown all the same
  selected: null,        // the selected code
  dots: null,            // the selected glyph's dots, one byte each, row by row
  dotsPointer: 0,        // room in the core's memory for one glyph's dots
  clipboard: null,       // {width, height, dots}
  done: [],              // steps to undo: see makeStep()
  undone: [],            // steps to redo
  heldBytes: 0,          // bytes the steps to undo hold
  dirty: false,
  operations: 0,
  zoom: 0,               // steps from the size that fits, -ZOOM_STEPS to ZOOM_STEPS
  sheet: null,           // the sheet's geometry: sheetGeometry()
  rendered: new Map(),   // sheet row index to its element
  sheetInner: null,
  dotElements: [],
  cursor: { row: 0, col: 0 },
  painting: null,        // {value, before, last dot} while a drag sets or clears dots
};

// ---- the core ----

async function startCore() {
  const embedded = $('core-wasm');
  const options = {
    preRun: [(module) => module.FS.init(null,
      (byte) => { if (byte !== null) state.captured.out.push(byte); },
      (byte) => { if (byte !== null) state.captured.err.push(byte); })],
  };
  if (embedded) options.wasmBinary = base64Bytes(embedded.textContent.trim());
  state.core = await globalThis.createVindrelCore(options);
  for (const folder of ['/open', '/conv', '/page', '/save']) state.core.FS.mkdir(folder);
}

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Lends `bytes` to the core for the call `action(pointer)`.
function withBytes(bytes, action) {
  const { core } = state;
  const pointer = core._malloc(Math.max(1, bytes.length));
  core.HEAPU8.set(bytes, pointer);
  try {
    return action(pointer);
  } finally {
    core._free(pointer);
  }
}

function withText(text, action) {
  return withBytes(utf8.encode(text + '\0'), action);
}

// Runs a tool in `folder` and gives its exit status and what it printed.
function run(tool, folder, args) {
  const bytes = utf8.encode(args.join('\0') + '\0');
  state.captured = { out: [], err: [] };
  state.core.FS.chdir(folder);
  const status = withBytes(bytes, (pointer) => state.core._web_run(tool, pointer, bytes.length));
  return { status, out: Uint8Array.from(state.captured.out), err: Uint8Array.from(state.captured.err) };
}

// What a run printed, as text: the merge and the viewer print Shift-JIS
// (the type words of the merge's listing), the converter UTF-8.
function printed(result, tool) {
  const decoder = tool === TOOL_CONV ? utf8Text : sjisText;
  return (decoder.decode(result.out) + decoder.decode(result.err)).replace(/\n$/, '');
}

function errorText(code, text) {
  return withText(text, (pointer) => state.core.UTF8ToString(state.core._web_error_text(code, pointer)));
}

function clearFolder(folder) {
  for (const name of state.core.FS.readdir(folder)) {
    if (name !== '.' && name !== '..') state.core.FS.unlink(`${folder}/${name}`);
  }
}

// A copy of the page's FONTX2 bytes, from the core.
function fontBytes() {
  const at = state.core._web_bytes();
  return state.core.HEAPU8.slice(at, at + state.core._web_size());
}

// Makes `bytes` the page's font; gives the core's result.
function takeBytes(bytes) {
  return withBytes(bytes, (pointer) => state.core._web_take(pointer, bytes.length));
}

// Puts the page's font in /page under its name, for a tool to read.
function placeFont() {
  clearFolder('/page');
  state.core.FS.writeFile(`/page/${state.fontName}`, fontBytes());
}

// A name the core's folders can hold: the file's own, or font.fnt.
function safeName(name) {
  const base = String(name).split(/[\\/]/).pop();
  if (base === '' || base === '.' || base === '..' || base.startsWith('~vindrel')) return 'font.fnt';
  return base;
}

// A file name as a tool's argument: one that starts with "-" goes as ./-…,
// so that it is not taken for an option.
function argument(name) {
  return name.startsWith('-') ? `./${name}` : name;
}

// A name without its extension, and without .gz before that: k14.pcf.gz
// gives k14.
function stem(name) {
  const plain = /.\.gz$/i.test(name) ? name.slice(0, -3) : name;
  const dot = plain.lastIndexOf('.');
  return dot > 0 ? plain.slice(0, dot) : plain;
}

function isSingle() {
  return state.font !== null && state.font.type === TYPE_SINGLE;
}

function hex(code) {
  return code.toString(16).toUpperCase().padStart(isSingle() ? 2 : 4, '0');
}

// The character `code` of the page's font stands for (code page 932), or
// '' for none and for the control codes.
function charOf(code) {
  if (!state.font) return '';
  const point = state.core._web_char(code);
  if (point < 0x20 || point === 0x7F) return '';
  return String.fromCodePoint(point);
}

// The code of the page's font that stands for the character `point`, or -1.
function codeOf(point) {
  return state.font ? state.core._web_code(point) : -1;
}

// ---- reports: the status line ----

// Shows `text` in the status line; a report of more than two lines opens it
// as a panel, which its button folds again.
function say(text) {
  $('message').textContent = text;
  const long = text.split('\n').length > 2 || text.length > 240;
  $('message-more').hidden = !long;
  setReportOpen(long);
}

function setReportOpen(open) {
  $('status').classList.toggle('open', open);
  $('message-more').setAttribute('aria-expanded', open ? 'true' : 'false');
  $('message-more').textContent = open ? 'Less' : 'More';
}

function finished() {
  state.operations += 1;
  document.body.dataset.operations = String(state.operations);
  document.body.dataset.busy = '0';
}

// Runs a step of the page, telling the user it is at work and reporting
// any failure in the status line; the page goes on either way.
async function step(action) {
  document.body.dataset.busy = '1';
  try {
    await action();
  } catch (e) {
    say(e instanceof Error ? e.message : String(e));
    if (e instanceof WebAssembly.RuntimeError) {
      say(`The core stopped (${e.message}). Save what you can and reload the page.`);
    }
  } finally {
    finished();
  }
}

// ---- the font ----

function refreshFont() {
  const { core } = state;
  state.font = JSON.parse(core.UTF8ToString(core._web_info()));
  if (state.dotsPointer) core._free(state.dotsPointer);
  state.dotsPointer = state.font ? core._malloc(Math.max(1, state.font.width * state.font.height)) : 0;
  showInfo();
  buildSheet();
  buildEditor();
}

function fontNameText(name) {
  const bytes = Uint8Array.from(name, (c) => c.charCodeAt(0));
  return sjisText.decode(bytes);
}

// The bytes a FONTX2 file of the page's font's header, table and glyphs
// takes; a file may hold more after its last glyph.
function fontFileSize(font) {
  const table = font.type === TYPE_SINGLE ? 0 : 1 + 4 * font.areas.length;
  return 17 + table + font.glyphs * font.glyphSize;
}

function showInfo() {
  const { font } = state;
  $('font-name').disabled = !font;
  if (!font) {
    $('font-info').textContent = 'No font open.';
    $('font-name').value = '';
    return;
  }
  $('font-name').value = fontNameText(font.name);
  const lines = [
    `File   : ${state.fontName}`,
    `Name   : ${fontNameText(font.name)}`,
    `Cell   : ${font.width} x ${font.height} dots, ${font.glyphSize} bytes a glyph`,
    `Type   : ${font.type === TYPE_SINGLE ? 'single-byte' : 'double-byte'}`,
  ];
  if (font.type !== TYPE_SINGLE) {
    lines.push(`Areas  : ${font.areas.length}`);
    for (const [start, end, count] of font.areas) {
      lines.push(`  ${hex(start)}-${hex(end)}  ${String(count).padStart(5)} glyphs`);
    }
  }
  lines.push(`Glyphs : ${font.glyphs}`);
  lines.push(`Bytes  : ${font.bytes}`);
  $('font-info').textContent = lines.join('\n');
}

// The rows of the sheet: every row of `columns` codes that holds a code of
// the font or one gone to.
function sheetRows(font, columns) {
  if (!font) return [];
  const firsts = new Set();
  if (font.type === TYPE_SINGLE) {
    for (let code = 0; code <= 0xFF; code += columns) firsts.add(code);
  } else {
    for (const [start, end] of font.areas) {
      for (let first = start - (start % columns); first <= end; first += columns) firsts.add(first);
    }
  }
  for (const code of state.shownCodes) firsts.add(code - (code % columns));
  return [...firsts].sort((a, b) => a - b);
}

// A glyph's dots from the core; null when the font lacks it.
function glyphDots(code) {
  const { font, core } = state;
  if (!font || !core._web_glyph(code, state.dotsPointer)) return null;
  return core.HEAPU8.slice(state.dotsPointer, state.dotsPointer + font.width * font.height);
}

// Sets the glyph of `code` in the core and draws it anew where it shows.
function putGlyph(code, newDots) {
  state.core.HEAPU8.set(newDots, state.dotsPointer);
  if (!state.core._web_set_glyph(code, state.dotsPointer)) throw new Error(`The font has no code ${hex(code)}.`);
  state.dirty = true;
  redrawCell(code);
  if (code === state.selected) drawActual(newDots);
  drawPreview();
}

// A new font in the page: no steps to undo, nothing to save yet.
function startFont(name) {
  state.fontName = name;
  state.done = [];
  state.undone = [];
  state.heldBytes = 0;
  state.dirty = false;
  state.selected = null;
  state.shownCodes = new Set();
  refreshFont();
  setPreviewDefault();
}

async function openFile(file) {
  if (state.dirty && !confirm('The font has edits that are not saved. Open another font all the same?')) return;
  // The time from here to the sheet on screen, for anyone who asks the
  // browser's performance timeline.
  performance.mark('vindrel-open');
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = safeName(file.name);
  const options = conversionOptions();
  // A FONTX2 font with no option set opens as it is; the core tells which
  // files are FONTX2, and the converter makes one of any other.
  let err = options.length > 0 ? NOT_FONTX2 : takeBytes(bytes);
  let opened = name;
  let report = '';
  if (err === NOT_FONTX2) {
    clearFolder('/open');
    clearFolder('/conv');
    state.core.FS.writeFile(`/open/${name}`, bytes);
    // Written beside the input, as the command line would write it, unless
    // that is the input's own name.
    opened = `${stem(name)}.fnt`;
    const path = opened === name ? `/conv/${opened}` : `/open/${opened}`;
    say(`Converting ${name}…`);
    await nextFrame();
    performance.mark('vindrel-convert');
    const result = run(TOOL_CONV, '/open', ['vindrel-conv', ...options, argument(name),
      opened === name ? path : argument(opened)]);
    performance.measure('vindrel-conversion', 'vindrel-convert');
    report = inPageWords(printed(result, TOOL_CONV));
    if (result.status !== 0) {
      say(report);
      return;
    }
    err = takeBytes(state.core.FS.readFile(path));
  }
  if (err !== NO_ERROR) {
    say(brokenFontText(err, name, bytes));
    return;
  }
  startFont(opened);
  selectCode(firstCode());
  await nextFrame();
  performance.mark('vindrel-sheet-shown');
  performance.measure('vindrel-open-to-sheet', 'vindrel-open', 'vindrel-sheet-shown');
  const { font } = state;
  const lines = [];
  if (report) lines.push(report);
  lines.push(`Opened ${name}: ${font.glyphs} glyphs of ${font.width} x ${font.height}.`);
  const faces = collectionFaces(bytes);
  if (faces > 0) {
    // The collection is still in /open, where the converter read it.
    const face = Number($('face').value) || 0;
    const faceName = withText(`/open/${name}`,
      (pointer) => state.core.UTF8ToString(state.core._web_face_name(pointer, face)));
    lines.push(`Face ${face} of ${faces} in the collection${faceName ? ': ' + faceName : ''}; ` +
      `the Face field picks another (0 to ${faces - 1}).`);
  }
  const extra = font.bytes - fontFileSize(font);
  if (extra > 0) {
    lines.push(`Warning: ${name} holds ${extra} bytes after its last glyph, which are no part of the font; ` +
      'Check reports them, and a FONTX2 save keeps them.');
  }
  say(lines.join('\n'));
}

// How many faces a TrueType or OpenType collection holds (its header: the
// tag "ttcf", a version, then the count, four bytes big-endian); 0 for any
// other file.
function collectionFaces(bytes) {
  if (bytes.length < 12 || String.fromCharCode(...bytes.subarray(0, 4)) !== 'ttcf') return 0;
  return ((bytes[8] << 24) | (bytes[9] << 16) | (bytes[10] << 8) | bytes[11]) >>> 0;
}

// Why a FONTX2 file the core refuses is no font: what the viewer's check
// says of it, and that the page's font stays.
function brokenFontText(err, name, bytes) {
  clearFolder('/open');
  state.core.FS.writeFile(`/open/${name}`, bytes);
  const result = run(TOOL_SHOW, '/open', ['vindrel-show', '--check', argument(name)]);
  clearFolder('/open');
  const reason = result.status !== 0 ? printed(result, TOOL_SHOW) : errorText(err, name);
  return `${reason}\nThe file is not a whole FONTX2 font and was not opened.`;
}

// The converter's words put in the page's: its options are the page's
// fields.
const FIELD_NAMES = [
  [/--encoding raw/g, 'the "raw codes" box'],
  [/--size[ =]WxH/g, 'the Size field (W x H)'], [/--size\b/g, 'the Size field'],
  [/--type\b/g, 'the Type field'], [/--encoding\b/g, 'the Encoding field'],
  [/--codes\b/g, 'the Codes field'], [/--face\b/g, 'the Face field'],
  [/--pixel-size\b/g, 'the Em field'], [/--offset\b/g, 'the Offset field'],
];

function inPageWords(text) {
  let out = text;
  for (const [pattern, words] of FIELD_NAMES) out = out.replace(pattern, words);
  return out;
}

// The converter's options the page's fields give, as its command line.
function conversionOptions() {
  const options = [];
  const add = (flag, value) => {
    const text = value.trim();
    if (text !== '') options.push(flag, text);
  };
  add('--size', $('size').value);
  add('--type', $('type').value);
  add('--encoding', $('encoding').value);
  add('--codes', $('codes').value);
  add('--face', $('face').value);
  add('--pixel-size', $('pixel-size').value);
  add('--offset', $('offset').value);
  return options;
}

function newFont() {
  if (state.dirty && !confirm('The font has edits that are not saved. Make a new font all the same?')) return;
  const width = Number($('new-width').value);
  const height = Number($('new-height').value);
  const type = $('new-type').value === 'single' ? 0 : 1;
  const name = $('new-name').value.trim() || 'NEWFONT';
  if (!/^[\x20-\x7e]{1,8}$/.test(name)) throw new Error('The Name field takes at most 8 ASCII characters.');
  if (!(Number.isInteger(width) && Number.isInteger(height) && width >= 1 && width <= NEW_FONT_MAX &&
        height >= 1 && height <= NEW_FONT_MAX)) {
    throw new Error(`The Width and Height fields take 1 to ${NEW_FONT_MAX} dots.`);
  }
  const err = withText(name, (pointer) => state.core._web_new_font(width, height, type, pointer));
  if (err !== NO_ERROR) throw new Error(errorText(err, ''));
  $('new-font-panel').open = false;
  startFont(`${name}.fnt`);
  selectCode(type === 0 ? 0x41 : 0x8140);
  say(`A new ${type === 0 ? 'single-byte' : 'double-byte'} font of ${width} x ${height}` +
      `${type === 0 ? '' : ': select a code and add it'}.`);
}

// The name in the font's header, from its field: up to 8 ASCII characters.
function renameFont() {
  if (!state.font) return;
  const name = $('font-name').value;
  if (name === fontNameText(state.font.name)) return;
  if (!/^[\x20-\x7e]{0,8}$/.test(name)) {
    $('font-name').value = fontNameText(state.font.name);
    throw new Error('The name in the file is at most 8 ASCII characters.');
  }
  const before = fontBytes();
  const err = withText(name, (pointer) => state.core._web_set_name(pointer));
  if (err !== NO_ERROR) throw new Error(errorText(err, state.fontName));
  fontChanged(before, state.selected, `the rename to ${name}`);
  say(`The font's name is ${name}.`);
}

function firstCode() {
  const { font } = state;
  if (!font) return null;
  if (font.type === TYPE_SINGLE) return 0x41;
  return font.areas.length ? Math.min(...font.areas.map(([start]) => start)) : 0x8140;
}

// ---- the sheet: only the rows on screen are drawn ----

// The sheet's geometry, all of it: how many codes a row, the dots' scale,
// and in pixels the room of a row's label, what a cell adds to its glyph
// on each side (a border and a padding), between two cells, a row's
// height, where in a row its cells start and, with `captions`, the line
// under each cell that shows its character. 16 codes a row when they fit
// at 1 pixel a dot (and a caption's width), else 8 or 4; dots as large as
// fit the width, 1 to 4 pixels, moved by the zoom.
function sheetGeometry(font, width, zoom, captions) {
  const border = 1;
  const padding = 1;
  const inset = border + padding;
  const gap = 2;
  const labelWidth = (font.type === TYPE_SINGLE ? 2 : 4) * 8 + 10;
  const edges = 2 * inset + gap;
  const captionSize = captions ? CAPTION_SIZE : 0;
  const captionHeight = captions ? CAPTION_SIZE + 3 : 0;
  const narrowest = captions ? CAPTION_SIZE + 3 + gap : 0;
  const room = Math.max(0, width - labelWidth);
  const fit = (columns) => (room / columns < narrowest ? 0 :
    Math.floor((room / columns - edges) / Math.max(font.width, 1)));
  let columns = 4;
  for (const candidate of [16, 8]) {
    if (fit(candidate) >= 1) {
      columns = candidate;
      break;
    }
  }
  const widest = Math.max(1, fit(columns));
  const natural = Math.max(1, Math.min(4, widest, Math.floor(48 / Math.max(font.height, 1))));
  const scale = Math.max(1, Math.min(widest, natural + zoom));
  const pitch = Math.max(font.width * scale + edges, narrowest);
  // A cell's box: its glyph, padding and border.
  const cellHeight = font.height * scale + 2 * inset;
  const rowHeight = Math.max(cellHeight + captionHeight + 4, 20);
  const cellTop = Math.floor((rowHeight - cellHeight - captionHeight) / 2);
  return { columns, scale, border, padding, inset, gap, labelWidth, rowHeight, pitch, widest,
    cellTop, cellHeight, captions, captionSize, captionHeight, captionWidth: pitch - gap };
}

function showsChars() {
  return $('sheet-chars').checked;
}

function buildSheet() {
  const sheet = $('sheet');
  sheet.replaceChildren();
  state.rendered = new Map();
  state.sheetInner = null;
  const { font } = state;
  if (!font) {
    state.rows = [];
    return;
  }
  const geometry = sheetGeometry(font, sheet.clientWidth, state.zoom, showsChars());
  state.sheet = geometry;
  state.rows = sheetRows(font, geometry.columns);
  const inner = document.createElement('div');
  inner.className = 'sheet-inner';
  inner.style.height = `${state.rows.length * geometry.rowHeight}px`;
  inner.style.width = `${geometry.labelWidth + geometry.columns * geometry.pitch}px`;
  sheet.append(inner);
  state.sheetInner = inner;
  sheet.scrollTop = 0;
  drawVisibleRows();
}

// Builds the sheet anew when its geometry no longer fits its width, the
// selected code kept in view.
function fitSheet() {
  if (!state.font || !state.sheet) return;
  const next = sheetGeometry(state.font, $('sheet').clientWidth, state.zoom, showsChars());
  const now = state.sheet;
  if (next.columns === now.columns && next.scale === now.scale && next.pitch === now.pitch &&
      next.rowHeight === now.rowHeight) {
    drawVisibleRows();
    return;
  }
  buildSheet();
  if (state.selected !== null) selectCode(state.selected);
}

function drawVisibleRows() {
  const { font, sheetInner, rows } = state;
  if (!font || !sheetInner) return;
  const sheet = $('sheet');
  const { rowHeight } = state.sheet;
  const first = Math.max(0, Math.floor(sheet.scrollTop / rowHeight) - 2);
  const last = Math.min(rows.length - 1, Math.ceil((sheet.scrollTop + sheet.clientHeight) / rowHeight) + 2);
  for (const [index, element] of state.rendered) {
    if (index < first || index > last) {
      element.remove();
      state.rendered.delete(index);
    }
  }
  const fragment = document.createDocumentFragment();
  for (let index = first; index <= last; index++) {
    if (state.rendered.has(index)) continue;
    const element = makeRow(index);
    state.rendered.set(index, element);
    fragment.append(element);
  }
  sheetInner.append(fragment);
}

// What a cell tells a screen reader and a pointer's hover: its code, its
// character and whether the font has it.
function cellLabel(code, char, present) {
  return `${hex(code)}${char ? ' ' + char : ''}${present ? '' : ', not in the font'}`;
}

// A row: its label, one canvas with its glyphs (a canvas a glyph makes the
// first frame of a full sheet several times slower), and over it a cell
// for each code, which takes the clicks and carries the code, with the
// code's character under it when the sheet shows them.
function makeRow(index) {
  const { font, rows } = state;
  const g = state.sheet;
  const row = document.createElement('div');
  row.className = 'sheet-row';
  row.setAttribute('role', 'row');
  row.style.top = `${index * g.rowHeight}px`;
  row.style.height = `${g.rowHeight}px`;
  const label = document.createElement('span');
  label.className = 'row-label';
  label.setAttribute('role', 'rowheader');
  label.style.top = `${g.cellTop}px`;
  label.style.lineHeight = `${g.cellHeight}px`;
  label.textContent = hex(rows[index]);
  row.append(label);
  const canvas = document.createElement('canvas');
  canvas.setAttribute('aria-hidden', 'true');
  canvas.width = g.columns * g.pitch;
  canvas.height = g.cellHeight;
  canvas.style.left = `${g.labelWidth}px`;
  canvas.style.top = `${g.cellTop}px`;
  canvas.style.width = `${canvas.width}px`;
  canvas.style.height = `${canvas.height}px`;
  row.append(canvas);
  for (let column = 0; column < g.columns; column++) {
    const code = rows[index] + column;
    const cell = document.createElement('div');
    cell.setAttribute('role', 'gridcell');
    cell.id = `cell-${code}`;
    cell.style.left = `${g.labelWidth + column * g.pitch}px`;
    cell.style.top = `${g.cellTop}px`;
    cell.style.width = `${font.width * g.scale}px`;
    cell.style.height = `${font.height * g.scale}px`;
    cell.style.borderWidth = `${g.border}px`;
    cell.style.padding = `${g.padding}px`;
    cell.style.boxSizing = 'content-box';
    const glyph = glyphDots(code);
    if (glyph) {
      cell.className = 'cell';
      cell.dataset.code = hex(code);
      drawGlyph(canvas, column, glyph);
    } else {
      cell.className = 'cell lacking';
      cell.dataset.lacking = hex(code);
    }
    const char = charOf(code);
    cell.title = cellLabel(code, char, glyph !== null);
    cell.setAttribute('aria-label', cell.title);
    if (g.captions && char) {
      // Placed from the cell's padding box, under its border; the cell's
      // name already says it.
      const caption = document.createElement('span');
      caption.className = 'cell-char';
      caption.setAttribute('aria-hidden', 'true');
      caption.lang = 'ja';
      caption.style.left = `${-g.border}px`;
      caption.style.top = `${g.cellHeight - g.border}px`;
      caption.style.width = `${g.captionWidth}px`;
      caption.style.height = `${g.captionHeight}px`;
      caption.style.fontSize = `${g.captionSize}px`;
      caption.style.lineHeight = `${g.captionHeight}px`;
      caption.textContent = char;
      cell.append(caption);
    }
    if (code === state.selected) cell.classList.add('selected');
    cell.setAttribute('aria-selected', code === state.selected ? 'true' : 'false');
    row.append(cell);
  }
  return row;
}

// Draws a glyph into `context` at `left`, `top`, its dots `scale` pixels
// square, ink on white.
function paintGlyph(context, left, top, glyph, scale) {
  const { width: across, height: down } = state.font;
  const width = across * scale;
  const height = down * scale;
  if (width === 0 || height === 0) return;
  const image = context.createImageData(width, height);
  const data = image.data;
  for (let y = 0; y < height; y++) {
    const rowAt = Math.floor(y / scale) * across;
    for (let x = 0; x < width; x++) {
      const value = glyph[rowAt + Math.floor(x / scale)] ? 0 : 255;
      const at = (y * width + x) * 4;
      data[at] = value;
      data[at + 1] = value;
      data[at + 2] = value;
      data[at + 3] = 255;
    }
  }
  context.putImageData(image, left, top);
}

// Draws a glyph into its row's canvas, in the cell of `column`.
function drawGlyph(canvas, column, glyph) {
  const g = state.sheet;
  paintGlyph(canvas.getContext('2d'), column * g.pitch + g.inset, g.inset, glyph, g.scale);
}

function redrawCell(code) {
  const element = state.rendered.get(rowOf(code));
  const glyph = glyphDots(code);
  if (element && glyph) drawGlyph(element.querySelector('canvas'), code % state.sheet.columns, glyph);
}

// The index of the row that holds `code`, or -1.
function rowOf(code) {
  const { rows } = state;
  if (!state.sheet) return -1;
  const first = code - (code % state.sheet.columns);
  let low = 0;
  let high = rows.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (rows[middle] === first) return middle;
    if (rows[middle] < first) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

function scrollToCode(code) {
  const index = rowOf(code);
  if (index < 0) return;
  const sheet = $('sheet');
  const { rowHeight } = state.sheet;
  const top = index * rowHeight;
  if (top < sheet.scrollTop) sheet.scrollTop = top;
  else if (top + rowHeight > sheet.scrollTop + sheet.clientHeight) {
    sheet.scrollTop = top + rowHeight - sheet.clientHeight;
  }
  drawVisibleRows();
}

function selectCode(code) {
  if (!state.font || code === null) return;
  const previous = state.selected === null ? null : document.getElementById(`cell-${state.selected}`);
  if (previous) {
    previous.classList.remove('selected');
    previous.setAttribute('aria-selected', 'false');
  }
  state.selected = code;
  scrollToCode(code);
  const cell = document.getElementById(`cell-${code}`);
  if (cell) {
    cell.classList.add('selected');
    cell.setAttribute('aria-selected', 'true');
    $('sheet').setAttribute('aria-activedescendant', cell.id);
  }
  showGlyph();
}

// The code `columns` cells on or `rowsDown` rows down from the selected one,
// through the sheet's rows.
function movedCode(columns, rowsDown) {
  const { selected, rows } = state;
  if (selected === null) return firstCode();
  const index = rowOf(selected);
  if (index < 0) return selected;
  const across = state.sheet.columns;
  const column = selected % across;
  if (rowsDown !== 0) {
    const target = Math.max(0, Math.min(rows.length - 1, index + rowsDown));
    return rows[target] + column;
  }
  let position = index * across + column + columns;
  position = Math.max(0, Math.min(rows.length * across - 1, position));
  return rows[Math.floor(position / across)] + (position % across);
}

// ---- the editor ----

// The editor's dot size: as large as the glyph fits its column across and
// about half the workspace down, moved by the zoom, 3 to 48 pixels.
function dotSize() {
  const { font } = state;
  const panel = $('editor').closest('.panel');
  const actual = font.width + 2 + 10;
  const across = Math.floor((panel.clientWidth - 26 - actual - (font.width - 1)) / font.width);
  const fitAcross = Math.floor((panel.clientWidth - 26 - (font.width - 1)) / font.width);
  const room = document.querySelector('.workspace').clientHeight;
  const down = Math.floor((room * 0.55 - (font.height - 1)) / font.height);
  const natural = Math.max(3, Math.min(32, across, down));
  const zoomed = Math.round(natural * 1.25 ** state.zoom);
  return Math.max(3, Math.min(48, Math.max(3, fitAcross), zoomed));
}

function sizeEditor() {
  if (!state.font) return;
  $('editor').style.setProperty('--dot', `${dotSize()}px`);
}

function buildEditor() {
  const editor = $('editor');
  editor.replaceChildren();
  state.dotElements = [];
  const { font } = state;
  const actual = $('glyph-actual');
  if (!font) return;
  actual.width = font.width;
  actual.height = font.height;
  actual.style.width = `${font.width}px`;
  actual.style.height = `${font.height}px`;
  sizeEditor();
  for (let row = 0; row < font.height; row++) {
    const line = document.createElement('div');
    line.className = 'dot-row';
    line.setAttribute('role', 'row');
    for (let col = 0; col < font.width; col++) {
      const dot = document.createElement('div');
      dot.className = 'dot';
      dot.id = `dot-${row}-${col}`;
      dot.setAttribute('role', 'gridcell');
      dot.dataset.row = String(row);
      dot.dataset.col = String(col);
      dot.dataset.set = '0';
      line.append(dot);
      state.dotElements.push(dot);
    }
    editor.append(line);
  }
  state.cursor = { row: 0, col: 0 };
}

function showGlyph() {
  const { font, selected } = state;
  const present = selected !== null && font ? glyphDots(selected) : null;
  state.dots = present;
  $('editor-code').textContent = selected === null ? '' : hex(selected) + (present ? '' : ' (not in the font)');
  $('editor-char').textContent = selected === null ? '' : charOf(selected);
  $('editor').classList.toggle('lacking', !present);
  $('add-code').disabled = present !== null || !font || font.type === TYPE_SINGLE;
  for (const button of ['shift-up', 'shift-down', 'shift-left', 'shift-right', 'flip-h', 'flip-v',
    'clear', 'copy', 'paste']) {
    $(button).disabled = !present;
  }
  showSteps();
  const { dotElements } = state;
  for (let i = 0; i < dotElements.length; i++) {
    const set = present && present[i] ? '1' : '0';
    if (dotElements[i].dataset.set !== set) dotElements[i].dataset.set = set;
    dotElements[i].setAttribute('aria-label',
      `row ${dotElements[i].dataset.row}, column ${dotElements[i].dataset.col}, ${set === '1' ? 'set' : 'clear'}`);
  }
  drawActual(present);
  showCursor();
}

// The undo and redo buttons, named by the step they would take.
function showSteps() {
  const last = state.done[state.done.length - 1];
  const next = state.undone[state.undone.length - 1];
  $('undo').disabled = !last;
  $('redo').disabled = !next;
  $('undo').title = last ? `Undo ${last.label} (Ctrl+Z)` : 'Nothing to undo';
  $('redo').title = next ? `Redo ${next.label} (Ctrl+Y)` : 'Nothing to redo';
}

// The selected glyph at its own size, beside the editor.
function drawActual(glyph) {
  const canvas = $('glyph-actual');
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  if (glyph && state.font) paintGlyph(context, 0, 0, glyph, 1);
}

function showCursor() {
  const editor = $('editor');
  for (const dot of editor.querySelectorAll('.cursor')) dot.classList.remove('cursor');
  const { font, cursor } = state;
  const dot = state.dotElements[cursor.row * (font ? font.width : 0) + cursor.col];
  if (dot) {
    dot.classList.add('cursor');
    editor.setAttribute('aria-activedescendant', dot.id);
  }
}

// ---- steps to undo ----

// A step: what it changed (`kind` "glyph": a glyph's dots before and after,
// or "font": the whole font's bytes), the words that name it, and where
// the view was: the code selected and the sheet's scroll.
function makeStep(kind, label, before, after, code) {
  return { kind, label, before, after, code, scrollTop: $('sheet').scrollTop,
    bytes: before.length + after.length };
}

function remember(entry) {
  state.done.push(entry);
  state.heldBytes += entry.bytes;
  while (state.done.length > 1 && (state.done.length > UNDO_LIMIT || state.heldBytes > UNDO_BYTES)) {
    state.heldBytes -= state.done.shift().bytes;
  }
  state.undone = [];
}

// Sets the selected glyph to `newDots` as one step to undo.
function changeGlyph(newDots, label) {
  if (!state.dots) return;
  const before = state.dots;
  putGlyph(state.selected, newDots);
  remember(makeStep('glyph', `${label} in ${hex(state.selected)}`, before, Uint8Array.from(newDots), state.selected));
  showGlyph();
}

function setDot(index, value) {
  const { dots } = state;
  if (!dots || dots[index] === value) return;
  const changed = Uint8Array.from(dots);
  changed[index] = value;
  state.dots = changed;
  state.dotElements[index].dataset.set = value ? '1' : '0';
  putGlyph(state.selected, changed);
}

function dotIndex(element) {
  return Number(element.dataset.row) * state.font.width + Number(element.dataset.col);
}

function shifted(dx, dy) {
  const { width, height } = state.font;
  const { dots } = state;
  const out = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const fromX = x - dx;
      const fromY = y - dy;
      if (fromX >= 0 && fromX < width && fromY >= 0 && fromY < height) {
        out[y * width + x] = dots[fromY * width + fromX];
      }
    }
  }
  return out;
}

function flipped(horizontal) {
  const { width, height } = state.font;
  const { dots } = state;
  const out = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      out[y * width + x] = horizontal ? dots[y * width + (width - 1 - x)] : dots[(height - 1 - y) * width + x];
    }
  }
  return out;
}

function copyGlyph() {
  if (!state.dots) return;
  state.clipboard = { width: state.font.width, height: state.font.height, dots: Uint8Array.from(state.dots) };
  say(`Copied ${hex(state.selected)}.`);
}

function pasteGlyph() {
  const { dots, clipboard, font } = state;
  if (!dots || !clipboard) return;
  if (clipboard.width !== font.width || clipboard.height !== font.height) {
    throw new Error(`The copied glyph is ${clipboard.width} x ${clipboard.height}, this font's ${font.width} x ${font.height}.`);
  }
  changeGlyph(clipboard.dots, 'paste');
  say(`Pasted into ${hex(state.selected)}.`);
}

// Takes a step back or forth, and returns the view to where it was.
function applyStep(entry, forward) {
  const bytes = forward ? entry.after : entry.before;
  if (entry.kind === 'glyph') {
    putGlyph(entry.code, bytes);
  } else {
    const err = takeBytes(bytes);
    if (err !== NO_ERROR) throw new Error(errorText(err, state.fontName));
    state.dirty = true;
    refreshFont();
  }
  $('sheet').scrollTop = entry.scrollTop;
  drawVisibleRows();
  selectCode(entry.code);
}

function undo() {
  const entry = state.done.pop();
  if (!entry) return;
  state.heldBytes -= entry.bytes;
  applyStep(entry, false);
  state.undone.push(entry);
  showGlyph();
  say(`Undid ${entry.label}.`);
}

function redo() {
  const entry = state.undone.pop();
  if (!entry) return;
  applyStep(entry, true);
  state.done.push(entry);
  state.heldBytes += entry.bytes;
  showGlyph();
  say(`Redid ${entry.label}.`);
}

// After a change to the whole font (`before` its bytes until then): one
// step to undo, named `label`, and the page drawn anew where it was,
// `code` selected.
function fontChanged(before, code, label) {
  const entry = makeStep('font', label, before, fontBytes(), code);
  remember(entry);
  state.dirty = true;
  refreshFont();
  $('sheet').scrollTop = entry.scrollTop;
  drawVisibleRows();
  selectCode(code);
}

function addCode() {
  const { font, selected, dots } = state;
  if (!font || selected === null || dots) return;
  const before = fontBytes();
  const err = state.core._web_add_code(selected);
  if (err !== NO_ERROR) throw new Error(errorText(err, ''));
  fontChanged(before, selected, `adding ${hex(selected)}`);
  say(`Added ${hex(selected)}: the font has ${state.font.areas.length} areas and ${state.font.glyphs} glyphs.`);
}

// Go to: a code in hexadecimal, or a character (the first of a text); a
// code point as U+XXXX.
function gotoCode() {
  const text = $('goto').value.trim();
  if (!state.font) throw new Error('Open a font first.');
  const digits = isSingle() ? 2 : 4;
  let code;
  let char = '';
  const point = /^U\+([0-9A-Fa-f]{1,6})$/.exec(text);
  if (new RegExp(`^[0-9A-Fa-f]{1,${digits}}$`).test(text)) {
    code = parseInt(text, 16);
  } else if (text === '') {
    throw new Error(`Type a code (${digits === 2 ? 'one or two' : 'one to four'} hexadecimal digits) ` +
      'or a character in Go to.');
  } else {
    char = point ? String.fromCodePoint(parseInt(point[1], 16)) : String.fromCodePoint(text.codePointAt(0));
    code = codeOf(char.codePointAt(0));
    if (code < 0) {
      const what = `U+${char.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
      throw new Error(`${char} (${what}) has no ${isSingle() ? 'single-byte' : 'double-byte'} ` +
        'code in Shift-JIS (code page 932), so no glyph of this font draws it.');
    }
  }
  if (rowOf(code) < 0) {
    state.shownCodes.add(code);
    buildSheet();
  }
  selectCode(code);
  const named = char ? `${char} is ${hex(code)}` : `Code ${hex(code)}${charOf(code) ? ' ' + charOf(code) : ''}`;
  say(glyphDots(code) ? `${named}.` : `${named}; the font has no glyph there: "Add this code" adds it.`);
}

// ---- the text preview ----

function setPreviewDefault() {
  const field = $('preview-text');
  if (field.dataset.typed !== '1') field.value = isSingle() ? SAMPLE_SINGLE : SAMPLE_DOUBLE;
  drawPreview();
}

// The preview's text set in the font at its scale: each character's glyph
// side by side, a character the font lacks as a crossed red box.
function drawPreview() {
  const canvas = $('preview');
  const { font } = state;
  if (!font) return;
  const scale = Number($('preview-scale').value) || 1;
  const chars = [...$('preview-text').value].slice(0, 200);
  const width = Math.max(1, chars.length * font.width * scale);
  const height = font.height * scale;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
  }
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  const missing = [];
  chars.forEach((char, i) => {
    const code = codeOf(char.codePointAt(0));
    const glyph = code >= 0 ? glyphDots(code) : null;
    const left = i * font.width * scale;
    if (glyph) {
      paintGlyph(context, left, 0, glyph, scale);
    } else if (char !== ' ') {
      missing.push(char);
      context.strokeStyle = '#c62828';
      context.lineWidth = 1;
      context.strokeRect(left + 0.5, 0.5, font.width * scale - 1, height - 1);
      context.beginPath();
      context.moveTo(left, 0);
      context.lineTo(left + font.width * scale, height);
      context.stroke();
    }
  });
  canvas.setAttribute('aria-label', `"${chars.join('')}" set in the font` +
    (missing.length ? `; it lacks ${[...new Set(missing)].join(' ')}` : ''));
  canvas.dataset.missing = String(missing.length);
}

// ---- merge, check, save ----

async function merge() {
  if (!state.font) throw new Error('Open a font to merge into first.');
  const file = $('merge-file').files[0];
  if (!file) throw new Error('Choose the font to copy glyphs from in "Merge from".');
  const codes = $('merge-codes').value.trim();
  if (codes === '') throw new Error('Give the codes to copy in the codes field, as CODE or CODE-CODE.');
  const source = new Uint8Array(await file.arrayBuffer());
  let sourceName = safeName(file.name);
  if (sourceName === state.fontName) sourceName = `from-${sourceName}`;
  const before = fontBytes();
  placeFont();
  state.core.FS.writeFile(`/page/${sourceName}`, source);
  const result = run(TOOL_MERGE, '/page', ['vindrel', sourceName, state.fontName, codes]);
  say(printed(result, TOOL_MERGE));
  if (result.status !== 0) return;
  const err = takeBytes(state.core.FS.readFile(`/page/${state.fontName}`));
  if (err !== NO_ERROR) throw new Error(errorText(err, state.fontName));
  fontChanged(before, state.selected ?? firstCode(), `the merge of ${codes} from ${sourceName}`);
}

function check() {
  if (!state.font) throw new Error('Open a font to check first.');
  placeFont();
  const result = run(TOOL_SHOW, '/page', ['vindrel-show', '--check', argument(state.fontName)]);
  say(printed(result, TOOL_SHOW));
}

const SAVES = {
  fnt: 'application/octet-stream',
  yaff: 'text/plain',
  bdf: 'application/x-font-bdf',
  c: 'text/x-csrc',
  png: 'image/png',
};

function save(extension) {
  if (!state.font) throw new Error('Open a font to save first.');
  const { fontName } = state;
  // A FONTX2 font saves under its own name, FONT.FNT as DOS named it too.
  const outName = extension === 'fnt' && /\.fnt$/i.test(fontName) ? fontName : `${stem(fontName)}.${extension}`;
  let bytes;
  let report = '';
  if (extension === 'fnt') {
    bytes = fontBytes();
  } else {
    // Written beside the font, as the command line would write it, unless
    // that is the font's own name.
    placeFont();
    clearFolder('/save');
    const outPath = outName === fontName ? `/save/${outName}` : outName;
    const args = ['vindrel-conv'];
    if (extension === 'c') {
      if ($('symbol').value.trim()) args.push('--symbol', $('symbol').value.trim());
      if ($('attribute').value.trim()) args.push('--attribute', $('attribute').value.trim());
    }
    if ((extension === 'bdf' || extension === 'yaff') && $('save-raw').checked) args.push('--encoding', 'raw');
    args.push(argument(fontName), argument(outPath));
    const result = run(TOOL_CONV, '/page', args);
    report = inPageWords(printed(result, TOOL_CONV));
    if (result.status !== 0) {
      say(report);
      return;
    }
    if (/ left out/.test(report)) report += '\n' + leftOutText(extension);
    bytes = state.core.FS.readFile(outPath);
    clearFolder('/save');
    clearFolder('/page');
  }
  download(outName, bytes, SAVES[extension]);
  if (extension === 'fnt' || extension === 'yaff' || extension === 'bdf') state.dirty = false;
  say(`${report ? report + '\n' : ''}Saved ${outName}, ${bytes.length} bytes.`);
}

// The fonts of display libraries, which --format names: their files' names
// after the font's, and their types.
const LIBRARY_SAVES = {
  lvgl: ['-lvgl.c', 'text/x-csrc'],
  'lvgl-bin': ['.bin', 'application/octet-stream'],
  gfx: ['-gfx.h', 'text/x-chdr'],
};

function saveForLibrary(format) {
  if (!state.font) throw new Error('Open a font to save first.');
  const [ending, type] = LIBRARY_SAVES[format];
  const outName = `${stem(state.fontName)}${ending}`;
  placeFont();
  clearFolder('/save');
  const outPath = `/save/${outName}`;
  const args = ['vindrel-conv', '--format', format];
  if (format !== 'lvgl-bin' && $('symbol').value.trim()) args.push('--symbol', $('symbol').value.trim());
  args.push(argument(state.fontName), outPath);
  const result = run(TOOL_CONV, '/page', args);
  const report = inPageWords(printed(result, TOOL_CONV));
  if (result.status !== 0) {
    say(report);
    return;
  }
  const bytes = state.core.FS.readFile(outPath);
  clearFolder('/save');
  clearFolder('/page');
  download(outName, bytes, type);
  say(`${report}\nSaved ${outName}, ${bytes.length} bytes.`);
}

// The codes of the page's font a save in characters leaves out, named as
// runs in code order: those that stand for no character, and those whose
// character a lower code has.
function leftOutText(extension) {
  const seen = new Set();
  const runs = [];
  let count = 0;
  for (const code of fontCodes()) {
    const point = state.core._web_char(code);
    const out = point < 0 || seen.has(point);
    if (point >= 0) seen.add(point);
    if (!out) continue;
    count += 1;
    const last = runs[runs.length - 1];
    if (last && last[1] === code - 1) last[1] = code;
    else runs.push([code, code]);
  }
  if (count === 0) return '';
  const named = runs.map(([start, end]) => (start === end ? hex(start) : `${hex(start)}-${hex(end)}`));
  return `The ${extension === 'bdf' ? 'BDF' : 'yaff'} file leaves out ${count} codes of the font: ` +
    `${named.join(', ')}. Tick "raw codes" and save again to keep every glyph under the font's own codes.`;
}

// Every code of the page's font, ascending.
function fontCodes() {
  const { font } = state;
  if (font.type === TYPE_SINGLE) return Array.from({ length: 256 }, (_, i) => i);
  const codes = [];
  for (const [start, end] of [...font.areas].sort((a, b) => a[0] - b[0])) {
    for (let code = start; code <= end; code++) codes.push(code);
  }
  return [...new Set(codes)].sort((a, b) => a - b);
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// ---- the view: layout, zoom, theme ----

// On a narrow screen, the sheet or the editor.
function showView(view) {
  document.body.dataset.view = view;
  $('view-sheet').setAttribute('aria-selected', view === 'sheet' ? 'true' : 'false');
  $('view-editor').setAttribute('aria-selected', view === 'editor' ? 'true' : 'false');
  requestAnimationFrame(() => {
    fitSheet();
    sizeEditor();
  });
}

function zoomBy(change) {
  const zoom = Math.max(-ZOOM_STEPS, Math.min(ZOOM_STEPS, state.zoom + change));
  if (zoom === state.zoom) return;
  state.zoom = zoom;
  fitSheet();
  sizeEditor();
}

function isDark() {
  const theme = document.documentElement.dataset.theme;
  if (theme) return theme === 'dark';
  return window.matchMedia('(prefers-color-scheme: dark)').matches;
}

function showTheme() {
  const dark = isDark();
  $('theme').setAttribute('aria-pressed', dark ? 'true' : 'false');
  $('theme').textContent = dark ? 'Light theme' : 'Dark theme';
}

function switchTheme() {
  document.documentElement.dataset.theme = isDark() ? 'light' : 'dark';
  showTheme();
}

// ---- wiring ----

function onClick(id, action) {
  $(id).addEventListener('click', () => step(action));
}

function wireOpening() {
  $('font-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    // Emptied, so that choosing the same file again opens it again.
    if (file) step(() => openFile(file)).then(() => { event.target.value = ''; });
  });
  const drop = $('drop');
  for (const name of ['dragenter', 'dragover']) {
    drop.addEventListener(name, (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
  }
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const file = event.dataTransfer.files[0];
    if (file) step(() => openFile(file));
  });
  // A font dropped anywhere else does not replace the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
  onClick('new-font', newFont);
  onClick('merge', merge);
  onClick('check', check);
  for (const extension of Object.keys(SAVES)) onClick(`save-${extension}`, () => save(extension));
  for (const format of Object.keys(LIBRARY_SAVES)) onClick(`save-${format}`, () => saveForLibrary(format));
  $('font-name').addEventListener('change', () => step(renameFont));
}

function wireSheet() {
  onClick('goto-button', gotoCode);
  $('goto').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') step(gotoCode);
  });
  $('sheet-chars').addEventListener('change', () => step(() => {
    buildSheet();
    if (state.selected !== null) selectCode(state.selected);
  }));
  const sheet = $('sheet');
  sheet.addEventListener('scroll', () => drawVisibleRows(), { passive: true });
  sheet.addEventListener('click', (event) => {
    const cell = event.target.closest('.cell');
    if (!cell) return;
    const code = parseInt(cell.dataset.code ?? cell.dataset.lacking, 16);
    step(() => {
      selectCode(code);
      if (NARROW.matches) showView('editor');
    });
  });
  sheet.addEventListener('keydown', (event) => {
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
      PageUp: [0, -8], PageDown: [0, 8] };
    if (moves[event.key]) {
      event.preventDefault();
      const [columns, rowsDown] = moves[event.key];
      step(() => selectCode(movedCode(columns, rowsDown)));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (NARROW.matches) showView('editor');
      $('editor').focus();
    }
  });
}

function wireEditor() {
  const editor = $('editor');
  editor.addEventListener('pointerdown', (event) => {
    const dot = event.target.closest('.dot');
    if (!dot || !state.dots) return;
    event.preventDefault();
    editor.focus();
    const index = dotIndex(dot);
    state.cursor = { row: Number(dot.dataset.row), col: Number(dot.dataset.col) };
    state.painting = { value: state.dots[index] ? 0 : 1, before: state.dots, last: { ...state.cursor } };
    editor.setPointerCapture(event.pointerId);
    setDot(index, state.painting.value);
    showCursor();
  });
  editor.addEventListener('pointermove', (event) => {
    const { painting } = state;
    if (!painting) return;
    const under = document.elementFromPoint(event.clientX, event.clientY);
    const dot = under && under.closest ? under.closest('.dot') : null;
    if (!dot || !editor.contains(dot)) return;
    // Every dot on the way from the last one, however fast the pointer went.
    const to = { row: Number(dot.dataset.row), col: Number(dot.dataset.col) };
    const from = painting.last;
    const steps = Math.max(Math.abs(to.row - from.row), Math.abs(to.col - from.col));
    for (let i = 1; i <= steps; i++) {
      const row = Math.round(from.row + ((to.row - from.row) * i) / steps);
      const col = Math.round(from.col + ((to.col - from.col) * i) / steps);
      setDot(row * state.font.width + col, painting.value);
    }
    painting.last = to;
  });
  const endPainting = () => {
    const { painting } = state;
    if (!painting) return;
    state.painting = null;
    const { before } = painting;
    const { dots } = state;
    if (dots && before.some((value, i) => value !== dots[i])) {
      remember(makeStep('glyph', `drawing in ${hex(state.selected)}`, before, Uint8Array.from(dots), state.selected));
    }
    showGlyph();
    finished();
  };
  editor.addEventListener('pointerup', endPainting);
  editor.addEventListener('pointercancel', endPainting);
  editor.addEventListener('lostpointercapture', endPainting);
  editor.addEventListener('keydown', (event) => {
    const { font, cursor } = state;
    if (!font) return;
    const moves = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
    if (moves[event.key]) {
      event.preventDefault();
      cursor.row = Math.max(0, Math.min(font.height - 1, cursor.row + moves[event.key][0]));
      cursor.col = Math.max(0, Math.min(font.width - 1, cursor.col + moves[event.key][1]));
      showCursor();
    } else if ((event.key === ' ' || event.key === 'Enter') && state.dots) {
      event.preventDefault();
      const index = cursor.row * font.width + cursor.col;
      step(() => {
        const changed = Uint8Array.from(state.dots);
        changed[index] = changed[index] ? 0 : 1;
        changeGlyph(changed, 'a dot');
      });
    }
  });

  onClick('shift-up', () => changeGlyph(shifted(0, -1), 'shifting up'));
  onClick('shift-down', () => changeGlyph(shifted(0, 1), 'shifting down'));
  onClick('shift-left', () => changeGlyph(shifted(-1, 0), 'shifting left'));
  onClick('shift-right', () => changeGlyph(shifted(1, 0), 'shifting right'));
  onClick('flip-h', () => changeGlyph(flipped(true), 'flipping across'));
  onClick('flip-v', () => changeGlyph(flipped(false), 'flipping down'));
  onClick('clear', () => changeGlyph(new Uint8Array(state.font.width * state.font.height), 'clearing'));
  onClick('copy', copyGlyph);
  onClick('paste', pasteGlyph);
  onClick('undo', undo);
  onClick('redo', redo);
  onClick('add-code', addCode);
}

function wireView() {
  onClick('view-sheet', () => showView('sheet'));
  onClick('view-editor', () => showView('editor'));
  onClick('zoom-in', () => zoomBy(1));
  onClick('zoom-out', () => zoomBy(-1));
  for (const id of ['sheet', 'editor']) {
    $(id).addEventListener('wheel', (event) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      step(() => zoomBy(event.deltaY < 0 ? 1 : -1));
    }, { passive: false });
  }
  $('theme').addEventListener('click', switchTheme);
  window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', showTheme);
  showTheme();
  $('message-more').addEventListener('click', () => setReportOpen(!$('status').classList.contains('open')));
  // The sheet's cells and the editor's dots sized anew whenever their room
  // changes: a resize, a turn of the phone, the report opening.
  new ResizeObserver(() => fitSheet()).observe($('sheet'));
  new ResizeObserver(() => sizeEditor()).observe($('editor-column'));
  $('preview-text').addEventListener('input', () => {
    $('preview-text').dataset.typed = '1';
    drawPreview();
  });
  $('preview-scale').addEventListener('change', drawPreview);
}

// The keys of the whole page: Ctrl+S saves FONTX2 anywhere; the glyph keys
// (Ctrl+C, Ctrl+V, Ctrl+Z, Ctrl+Y) act on glyphs only in the sheet and the
// editor, and are the browser's own everywhere else.
function wireKeys() {
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (key === 's') {
      event.preventDefault();
      step(() => save('fnt'));
      return;
    }
    const target = event.target instanceof Element ? event.target : null;
    if (!target || !target.closest('#sheet, #editor')) return;
    const actions = { z: event.shiftKey ? redo : undo, y: redo, c: copyGlyph, v: pasteGlyph };
    if (actions[key]) {
      event.preventDefault();
      step(actions[key]);
    }
  });
  window.addEventListener('beforeunload', (event) => {
    if (!state.dirty) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

async function main() {
  document.body.dataset.busy = '1';
  wireOpening();
  wireSheet();
  wireEditor();
  wireView();
  wireKeys();
  try {
    await startCore();
    say('Ready: open a font, or make a new one.');
    document.body.dataset.ready = '1';
  } catch (e) {
    say(`The core could not be loaded: ${e instanceof Error ? e.message : e}`);
  }
  showGlyph();
  finished();
}

main();
