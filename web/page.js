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
const COLUMNS = 16;
// Undo keeps the last 200 steps, and no more than 64 MiB of them: a step
// that adds a code or merges holds the whole font before and after.
const UNDO_LIMIT = 200;
const UNDO_BYTES = 64 << 20;
// The sheet's geometry in pixels: the room of a row's label, and what a
// cell adds to its glyph on each side (page.css: a border and a padding of
// 1) and between two cells.
const LABEL_WIDTH = 64;
const CELL_INSET = 2;
const CELL_GAP = 2;

const $ = (id) => document.getElementById(id);
const utf8 = new TextEncoder();
const utf8Text = new TextDecoder('utf-8');
const sjisText = new TextDecoder('shift_jis');

let core = null;
let captured = { out: [], err: [] };

// The page's font: what the core says of it, and the name it goes by.
let font = null;
let fontName = 'font.fnt';
let rows = [];           // the first code of each sheet row, ascending
let selected = null;     // the selected code
let dots = null;         // the selected glyph's dots, one byte each, row by row
let dotsPointer = 0;     // room in the core's memory for one glyph's dots
let clipboard = null;    // {width, height, dots}
let undoStack = [];
let redoStack = [];
let dirty = false;
let operations = 0;

// ---- the core ----

async function startCore() {
  const embedded = $('core-wasm');
  const options = {
    preRun: [(module) => module.FS.init(null,
      (byte) => { if (byte !== null) captured.out.push(byte); },
      (byte) => { if (byte !== null) captured.err.push(byte); })],
  };
  if (embedded) options.wasmBinary = base64Bytes(embedded.textContent.trim());
  core = await globalThis.createVindrelCore(options);
  for (const folder of ['/open', '/conv', '/page', '/save']) core.FS.mkdir(folder);
}

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Lends `bytes` to the core for the call `action(pointer)`.
function withBytes(bytes, action) {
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
  captured = { out: [], err: [] };
  core.FS.chdir(folder);
  const status = withBytes(bytes, (pointer) => core._web_run(tool, pointer, bytes.length));
  return { status, out: Uint8Array.from(captured.out), err: Uint8Array.from(captured.err) };
}

// What a run printed, as text: the merge and the viewer print Shift-JIS
// (the type words of the merge's listing), the converter UTF-8.
function printed(result, tool) {
  const decoder = tool === TOOL_CONV ? utf8Text : sjisText;
  return (decoder.decode(result.out) + decoder.decode(result.err)).replace(/\n$/, '');
}

function errorText(code, text) {
  return withText(text, (pointer) => core.UTF8ToString(core._web_error_text(code, pointer)));
}

function clearFolder(folder) {
  for (const name of core.FS.readdir(folder)) {
    if (name !== '.' && name !== '..') core.FS.unlink(`${folder}/${name}`);
  }
}

// A copy of the page's FONTX2 bytes, from the core.
function fontBytes() {
  const at = core._web_bytes();
  return core.HEAPU8.slice(at, at + core._web_size());
}

// Makes `bytes` the page's font; gives the core's result.
function takeBytes(bytes) {
  return withBytes(bytes, (pointer) => core._web_take(pointer, bytes.length));
}

// Puts the page's font in /page under its name, for a tool to read.
function placeFont() {
  clearFolder('/page');
  core.FS.writeFile(`/page/${fontName}`, fontBytes());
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

function hex(code) {
  return code.toString(16).toUpperCase().padStart(font && font.type === TYPE_SINGLE ? 2 : 4, '0');
}

// ---- reports ----

function say(text) {
  $('message').textContent = text;
}

function finished() {
  operations += 1;
  document.body.dataset.operations = String(operations);
  document.body.dataset.busy = '0';
}

// Runs a step of the page, telling the user it is at work and reporting
// any failure as the page's message; the page goes on either way.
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
  font = JSON.parse(core.UTF8ToString(core._web_info()));
  if (dotsPointer) core._free(dotsPointer);
  dotsPointer = font ? core._malloc(Math.max(1, font.width * font.height)) : 0;
  rows = sheetRows(font);
  showInfo();
  buildSheet();
  buildEditor();
}

function fontNameText(name) {
  const bytes = Uint8Array.from(name, (c) => c.charCodeAt(0));
  return sjisText.decode(bytes);
}

function showInfo() {
  if (!font) {
    $('font-info').textContent = 'No font open.';
    return;
  }
  const lines = [
    `File   : ${fontName}`,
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

// The rows of the sheet: every row of 16 codes that holds a code of the font.
function sheetRows(info) {
  if (!info) return [];
  const firsts = new Set();
  if (info.type === TYPE_SINGLE) {
    for (let code = 0; code <= 0xFF; code += COLUMNS) firsts.add(code);
  } else {
    for (const [start, end] of info.areas) {
      for (let first = start - (start % COLUMNS); first <= end; first += COLUMNS) firsts.add(first);
    }
  }
  return [...firsts].sort((a, b) => a - b);
}

// The selected glyph's dots from the core; null when the font lacks it.
function glyphDots(code) {
  if (!font || !core._web_glyph(code, dotsPointer)) return null;
  return core.HEAPU8.slice(dotsPointer, dotsPointer + font.width * font.height);
}

function putGlyph(code, newDots) {
  core.HEAPU8.set(newDots, dotsPointer);
  if (!core._web_set_glyph(code, dotsPointer)) throw new Error(`The font has no code ${hex(code)}.`);
  dirty = true;
  redrawCell(code);
}

async function openFile(file) {
  if (dirty && !confirm('The font has edits that are not saved. Open another font all the same?')) return;
  // The time from here to the sheet on screen is measured, for the benchmark.
  performance.clearMarks();
  performance.clearMeasures();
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
    core.FS.writeFile(`/open/${name}`, bytes);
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
    report = printed(result, TOOL_CONV);
    if (result.status !== 0) {
      say(report);
      return;
    }
    err = takeBytes(core.FS.readFile(path));
  }
  if (err !== NO_ERROR) {
    say(errorText(err, name));
    return;
  }
  fontName = opened;
  undoStack = [];
  redoStack = [];
  dirty = false;
  selected = null;
  refreshFont();
  selectCode(firstCode());
  await nextFrame();
  performance.mark('vindrel-sheet-shown');
  performance.measure('vindrel-open-to-sheet', 'vindrel-open', 'vindrel-sheet-shown');
  say(`${report ? report + '\n' : ''}Opened ${name}: ${font.glyphs} glyphs of ${font.width} x ${font.height}.`);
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
  return options;
}

function newFont() {
  if (dirty && !confirm('The font has edits that are not saved. Make a new font all the same?')) return;
  const width = Number($('new-width').value);
  const height = Number($('new-height').value);
  const type = $('new-type').value === 'single' ? 0 : 1;
  const name = $('new-name').value.trim() || 'NEWFONT';
  if (!/^[\x20-\x7e]{1,8}$/.test(name)) throw new Error('A font name is at most 8 ASCII characters.');
  if (!(width >= 1 && width <= 64 && height >= 1 && height <= 64)) {
    throw new Error('A new font is 1 to 64 dots wide and tall.');
  }
  const err = withText(name, (pointer) => core._web_new_font(width, height, type, pointer));
  if (err !== NO_ERROR) throw new Error(errorText(err, ''));
  fontName = `${name}.fnt`;
  undoStack = [];
  redoStack = [];
  dirty = false;
  selected = null;
  refreshFont();
  selectCode(type === 0 ? 0x41 : 0x8140);
  say(`A new ${type === 0 ? 'single-byte' : 'double-byte'} font of ${width} x ${height}` +
      `${type === 0 ? '' : ': select a code and add it'}.`);
}

function firstCode() {
  if (!font) return null;
  if (font.type === TYPE_SINGLE) return 0x41;
  return font.areas.length ? Math.min(...font.areas.map(([start]) => start)) : 0x8140;
}

// ---- the sheet: only the rows on screen are drawn ----

let cellScale = 2;
let rowHeight = 40;
let cellPitch = 38;  // from one cell's left edge to the next one's
let rendered = new Map();  // row index to its element
let sheetInner = null;

function buildSheet() {
  const sheet = $('sheet');
  sheet.replaceChildren();
  rendered = new Map();
  if (!font) return;
  // Dots as large as fit 16 cells across the sheet, 1 to 4 pixels a dot.
  const edges = 2 * CELL_INSET + CELL_GAP;
  const across = (sheet.clientWidth - LABEL_WIDTH - COLUMNS * edges) / (COLUMNS * Math.max(font.width, 1));
  cellScale = Math.max(1, Math.min(4, Math.floor(across), Math.floor(48 / Math.max(font.height, 1))));
  rowHeight = Math.max(font.height * cellScale + 8, 20);
  cellPitch = font.width * cellScale + edges;
  sheet.style.setProperty('--cell-width', `${font.width * cellScale}px`);
  sheet.style.setProperty('--cell-height', `${font.height * cellScale}px`);
  sheet.style.setProperty('--row-height', `${rowHeight}px`);
  sheetInner = document.createElement('div');
  sheetInner.className = 'sheet-inner';
  sheetInner.style.height = `${rows.length * rowHeight}px`;
  sheetInner.style.width = `${LABEL_WIDTH + COLUMNS * cellPitch}px`;
  sheet.append(sheetInner);
  sheet.scrollTop = 0;
  drawVisibleRows();
}

function drawVisibleRows() {
  if (!font || !sheetInner) return;
  const sheet = $('sheet');
  const first = Math.max(0, Math.floor(sheet.scrollTop / rowHeight) - 2);
  const last = Math.min(rows.length - 1, Math.ceil((sheet.scrollTop + sheet.clientHeight) / rowHeight) + 2);
  for (const [index, element] of rendered) {
    if (index < first || index > last) {
      element.remove();
      rendered.delete(index);
    }
  }
  const fragment = document.createDocumentFragment();
  for (let index = first; index <= last; index++) {
    if (rendered.has(index)) continue;
    const element = makeRow(index);
    rendered.set(index, element);
    fragment.append(element);
  }
  sheetInner.append(fragment);
}

// A row: its label, one canvas with its 16 glyphs (a canvas a glyph makes
// the first frame of a full sheet several times slower), and over it a cell
// for each code, which takes the clicks and carries the code.
function makeRow(index) {
  const row = document.createElement('div');
  row.className = 'sheet-row';
  row.setAttribute('role', 'row');
  row.style.top = `${index * rowHeight}px`;
  const label = document.createElement('span');
  label.className = 'row-label';
  label.setAttribute('role', 'rowheader');
  label.textContent = hex(rows[index]);
  row.append(label);
  const cellTop = Math.floor((rowHeight - font.height * cellScale) / 2) - CELL_INSET;
  const canvas = document.createElement('canvas');
  canvas.width = COLUMNS * cellPitch;
  canvas.height = font.height * cellScale + 2 * CELL_INSET;
  canvas.style.left = `${LABEL_WIDTH}px`;
  canvas.style.top = `${cellTop}px`;
  canvas.style.width = `${canvas.width}px`;
  canvas.style.height = `${canvas.height}px`;
  row.append(canvas);
  for (let column = 0; column < COLUMNS; column++) {
    const code = rows[index] + column;
    const cell = document.createElement('div');
    cell.setAttribute('role', 'gridcell');
    cell.id = `cell-${code}`;
    cell.style.left = `${LABEL_WIDTH + column * cellPitch}px`;
    cell.style.top = `${cellTop}px`;
    const glyph = glyphDots(code);
    if (glyph) {
      cell.className = 'cell';
      cell.dataset.code = hex(code);
      cell.title = hex(code);
      drawGlyph(canvas, column, glyph);
    } else {
      cell.className = 'cell lacking';
      cell.dataset.lacking = hex(code);
      cell.title = `${hex(code)}: not in the font`;
    }
    if (code === selected) cell.classList.add('selected');
    cell.setAttribute('aria-selected', code === selected ? 'true' : 'false');
    row.append(cell);
  }
  return row;
}

// Draws a glyph into its row's canvas, in the cell of `column`: its dots
// `cellScale` pixels square, ink on white.
function drawGlyph(canvas, column, glyph) {
  const width = font.width * cellScale;
  const height = font.height * cellScale;
  if (width === 0 || height === 0) return;
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  for (let y = 0; y < height; y++) {
    const rowAt = Math.floor(y / cellScale) * font.width;
    for (let x = 0; x < width; x++) {
      const value = glyph[rowAt + Math.floor(x / cellScale)] ? 0 : 255;
      const at = (y * width + x) * 4;
      image.data[at] = value;
      image.data[at + 1] = value;
      image.data[at + 2] = value;
      image.data[at + 3] = 255;
    }
  }
  context.putImageData(image, column * cellPitch + CELL_INSET, CELL_INSET);
}

function redrawCell(code) {
  const element = rendered.get(rowOf(code));
  const glyph = glyphDots(code);
  if (element && glyph) drawGlyph(element.querySelector('canvas'), code % COLUMNS, glyph);
}

// The index of the row that holds `code`, or -1.
function rowOf(code) {
  const first = code - (code % COLUMNS);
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
  const top = index * rowHeight;
  if (top < sheet.scrollTop) sheet.scrollTop = top;
  else if (top + rowHeight > sheet.scrollTop + sheet.clientHeight) {
    sheet.scrollTop = top + rowHeight - sheet.clientHeight;
  }
  drawVisibleRows();
}

function selectCode(code) {
  if (!font || code === null) return;
  const previous = selected === null ? null : document.getElementById(`cell-${selected}`);
  if (previous) {
    previous.classList.remove('selected');
    previous.setAttribute('aria-selected', 'false');
  }
  selected = code;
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
  if (selected === null) return firstCode();
  const index = rowOf(selected);
  if (index < 0) return selected;
  const column = selected % COLUMNS;
  if (rowsDown !== 0) {
    const target = Math.max(0, Math.min(rows.length - 1, index + rowsDown));
    return rows[target] + column;
  }
  let position = index * COLUMNS + column + columns;
  position = Math.max(0, Math.min(rows.length * COLUMNS - 1, position));
  return rows[Math.floor(position / COLUMNS)] + (position % COLUMNS);
}

// ---- the editor ----

let dotElements = [];
let cursor = { row: 0, col: 0 };
let painting = null;  // {value, before, last dot} while a drag sets or clears dots

function buildEditor() {
  const editor = $('editor');
  editor.replaceChildren();
  dotElements = [];
  if (!font) return;
  const size = Math.max(6, Math.min(24, Math.floor(400 / Math.max(font.width, font.height, 1))));
  editor.style.setProperty('--dot', `${size}px`);
  for (let row = 0; row < font.height; row++) {
    const line = document.createElement('div');
    line.className = 'dot-row';
    line.setAttribute('role', 'row');
    for (let col = 0; col < font.width; col++) {
      const dot = document.createElement('div');
      dot.className = 'dot';
      dot.setAttribute('role', 'gridcell');
      dot.dataset.row = String(row);
      dot.dataset.col = String(col);
      dot.dataset.set = '0';
      line.append(dot);
      dotElements.push(dot);
    }
    editor.append(line);
  }
  cursor = { row: 0, col: 0 };
}

function showGlyph() {
  const present = selected !== null && font ? glyphDots(selected) : null;
  dots = present;
  $('editor-code').textContent = selected === null ? '' : hex(selected) + (present ? '' : ' (not in the font)');
  $('editor').classList.toggle('lacking', !present);
  $('add-code').disabled = present !== null || !font || font.type === TYPE_SINGLE;
  for (const button of ['shift-up', 'shift-down', 'shift-left', 'shift-right', 'flip-h', 'flip-v',
    'clear', 'copy', 'paste']) {
    $(button).disabled = !present;
  }
  $('undo').disabled = undoStack.length === 0;
  $('redo').disabled = redoStack.length === 0;
  for (let i = 0; i < dotElements.length; i++) {
    const set = present && present[i] ? '1' : '0';
    if (dotElements[i].dataset.set !== set) dotElements[i].dataset.set = set;
    dotElements[i].setAttribute('aria-label',
      `row ${dotElements[i].dataset.row}, column ${dotElements[i].dataset.col}, ${set === '1' ? 'set' : 'clear'}`);
  }
  showCursor();
}

function showCursor() {
  const editor = $('editor');
  for (const dot of editor.querySelectorAll('.cursor')) dot.classList.remove('cursor');
  const dot = dotElements[cursor.row * (font ? font.width : 0) + cursor.col];
  if (dot) dot.classList.add('cursor');
}

// Bytes of what an undo step holds: a glyph's dots, or two whole fonts.
function entryBytes(entry) {
  return entry.code !== undefined ? entry.before.length * 2 : entry.before.length + entry.after.length;
}

function remember(entry) {
  undoStack.push(entry);
  let held = undoStack.reduce((sum, e) => sum + entryBytes(e), 0);
  while (undoStack.length > 1 && (undoStack.length > UNDO_LIMIT || held > UNDO_BYTES)) {
    held -= entryBytes(undoStack.shift());
  }
  redoStack = [];
}

// Sets the selected glyph to `newDots` as one step to undo.
function changeGlyph(newDots) {
  if (!dots) return;
  const before = dots;
  putGlyph(selected, newDots);
  remember({ code: selected, before, after: Uint8Array.from(newDots) });
  showGlyph();
}

function setDot(index, value) {
  if (!dots || dots[index] === value) return;
  const changed = Uint8Array.from(dots);
  changed[index] = value;
  putGlyph(selected, changed);
  dots = changed;
  dotElements[index].dataset.set = value ? '1' : '0';
}

function dotIndex(element) {
  return Number(element.dataset.row) * font.width + Number(element.dataset.col);
}

function shifted(dx, dy) {
  const { width, height } = font;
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
  const { width, height } = font;
  const out = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      out[y * width + x] = horizontal ? dots[y * width + (width - 1 - x)] : dots[(height - 1 - y) * width + x];
    }
  }
  return out;
}

function copyGlyph() {
  if (!dots) return;
  clipboard = { width: font.width, height: font.height, dots: Uint8Array.from(dots) };
  say(`Copied ${hex(selected)}.`);
}

function pasteGlyph() {
  if (!dots || !clipboard) return;
  if (clipboard.width !== font.width || clipboard.height !== font.height) {
    throw new Error(`The copied glyph is ${clipboard.width} x ${clipboard.height}, this font's ${font.width} x ${font.height}.`);
  }
  changeGlyph(clipboard.dots);
  say(`Pasted into ${hex(selected)}.`);
}

// Undo and redo: a glyph's dots, or the whole font after an added code or
// a merge.
function applyEntry(entry, forward) {
  if (entry.code !== undefined) {
    putGlyph(entry.code, forward ? entry.after : entry.before);
    selectCode(entry.code);
  } else {
    const err = takeBytes(forward ? entry.after : entry.before);
    if (err !== NO_ERROR) throw new Error(errorText(err, fontName));
    dirty = true;
    refreshFont();
    selectCode(entry.select);
  }
}

function undo() {
  const entry = undoStack.pop();
  if (!entry) return;
  applyEntry(entry, false);
  redoStack.push(entry);
  showGlyph();
}

function redo() {
  const entry = redoStack.pop();
  if (!entry) return;
  applyEntry(entry, true);
  undoStack.push(entry);
  showGlyph();
}

// After a change to the whole font (`before` its bytes until then): one
// step to undo, and the page drawn anew where it was, `code` selected.
function fontChanged(before, code) {
  remember({ before, after: fontBytes(), select: code });
  dirty = true;
  const top = $('sheet').scrollTop;
  refreshFont();
  $('sheet').scrollTop = top;
  drawVisibleRows();
  selectCode(code);
}

function addCode() {
  if (!font || selected === null || dots) return;
  const before = fontBytes();
  const code = selected;
  const err = core._web_add_code(code);
  if (err !== NO_ERROR) throw new Error(errorText(err, ''));
  fontChanged(before, code);
  say(`Added ${hex(code)}: the font has ${font.areas.length} areas and ${font.glyphs} glyphs.`);
}

function gotoCode() {
  const text = $('goto').value.trim();
  if (!font) throw new Error('Open a font first.');
  const digits = font.type === TYPE_SINGLE ? 2 : 4;
  if (!new RegExp(`^[0-9A-Fa-f]{1,${digits}}$`).test(text)) {
    throw new Error(`A code is ${digits === 2 ? 'one or two' : 'one to four'} hexadecimal digits.`);
  }
  const code = parseInt(text, 16);
  if (rowOf(code) < 0) {
    rows = [...new Set([...rows, code - (code % COLUMNS)])].sort((a, b) => a - b);
    buildSheet();
  }
  selectCode(code);
  say(glyphDots(code) ? `Code ${hex(code)}.` : `The font has no code ${hex(code)}; "Add this code" adds it.`);
}

// ---- merge, check, save ----

async function merge() {
  if (!font) throw new Error('Open a font to merge into first.');
  const file = $('merge-file').files[0];
  if (!file) throw new Error('Choose the font to copy glyphs from.');
  const codes = $('merge-codes').value.trim();
  if (codes === '') throw new Error('Give the codes to copy, as CODE or CODE-CODE.');
  const source = new Uint8Array(await file.arrayBuffer());
  let sourceName = safeName(file.name);
  if (sourceName === fontName) sourceName = `from-${sourceName}`;
  const before = fontBytes();
  placeFont();
  core.FS.writeFile(`/page/${sourceName}`, source);
  const result = run(TOOL_MERGE, '/page', ['vindrel', sourceName, fontName, codes]);
  say(printed(result, TOOL_MERGE));
  if (result.status !== 0) return;
  const err = takeBytes(core.FS.readFile(`/page/${fontName}`));
  if (err !== NO_ERROR) throw new Error(errorText(err, fontName));
  fontChanged(before, selected ?? firstCode());
}

function check() {
  if (!font) throw new Error('Open a font to check first.');
  placeFont();
  const result = run(TOOL_SHOW, '/page', ['vindrel-show', '--check', argument(fontName)]);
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
  if (!font) throw new Error('Open a font to save first.');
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
    args.push(argument(fontName), argument(outPath));
    const result = run(TOOL_CONV, '/page', args);
    report = printed(result, TOOL_CONV);
    if (result.status !== 0) {
      say(report);
      return;
    }
    bytes = core.FS.readFile(outPath);
    clearFolder('/save');
    clearFolder('/page');
  }
  download(outName, bytes, SAVES[extension]);
  if (extension === 'fnt' || extension === 'yaff' || extension === 'bdf') dirty = false;
  say(`${report ? report + '\n' : ''}Saved ${outName}, ${bytes.length} bytes.`);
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

// ---- wiring ----

function onClick(id, action) {
  $(id).addEventListener('click', () => step(action));
}

function wire() {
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
  onClick('goto-button', gotoCode);
  $('goto').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') step(gotoCode);
  });

  const sheet = $('sheet');
  sheet.addEventListener('scroll', () => drawVisibleRows(), { passive: true });
  sheet.addEventListener('click', (event) => {
    const cell = event.target.closest('.cell');
    if (!cell) return;
    const code = parseInt(cell.dataset.code ?? cell.dataset.lacking, 16);
    step(() => selectCode(code));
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
      $('editor').focus();
    }
  });
  window.addEventListener('resize', () => drawVisibleRows());

  const editor = $('editor');
  editor.addEventListener('pointerdown', (event) => {
    const dot = event.target.closest('.dot');
    if (!dot || !dots) return;
    event.preventDefault();
    editor.focus();
    const index = dotIndex(dot);
    cursor = { row: Number(dot.dataset.row), col: Number(dot.dataset.col) };
    painting = { value: dots[index] ? 0 : 1, before: dots, last: { ...cursor } };
    editor.setPointerCapture(event.pointerId);
    setDot(index, painting.value);
    showCursor();
  });
  editor.addEventListener('pointermove', (event) => {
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
      setDot(row * font.width + col, painting.value);
    }
    painting.last = to;
  });
  const endPainting = () => {
    if (!painting) return;
    const { before } = painting;
    painting = null;
    if (dots && before.some((value, i) => value !== dots[i])) {
      remember({ code: selected, before, after: Uint8Array.from(dots) });
    }
    showGlyph();
    finished();
  };
  editor.addEventListener('pointerup', endPainting);
  editor.addEventListener('pointercancel', endPainting);
  editor.addEventListener('lostpointercapture', endPainting);
  editor.addEventListener('keydown', (event) => {
    if (!font) return;
    const moves = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
    if (moves[event.key]) {
      event.preventDefault();
      cursor.row = Math.max(0, Math.min(font.height - 1, cursor.row + moves[event.key][0]));
      cursor.col = Math.max(0, Math.min(font.width - 1, cursor.col + moves[event.key][1]));
      showCursor();
    } else if ((event.key === ' ' || event.key === 'Enter') && dots) {
      event.preventDefault();
      const index = cursor.row * font.width + cursor.col;
      step(() => {
        const changed = Uint8Array.from(dots);
        changed[index] = changed[index] ? 0 : 1;
        changeGlyph(changed);
      });
    }
  });

  onClick('shift-up', () => changeGlyph(shifted(0, -1)));
  onClick('shift-down', () => changeGlyph(shifted(0, 1)));
  onClick('shift-left', () => changeGlyph(shifted(-1, 0)));
  onClick('shift-right', () => changeGlyph(shifted(1, 0)));
  onClick('flip-h', () => changeGlyph(flipped(true)));
  onClick('flip-v', () => changeGlyph(flipped(false)));
  onClick('clear', () => changeGlyph(new Uint8Array(font.width * font.height)));
  onClick('copy', copyGlyph);
  onClick('paste', pasteGlyph);
  onClick('undo', undo);
  onClick('redo', redo);
  onClick('add-code', addCode);
  onClick('merge', merge);
  onClick('check', check);
  for (const extension of Object.keys(SAVES)) onClick(`save-${extension}`, () => save(extension));

  document.addEventListener('keydown', (event) => {
    const inField = event.target.matches('input, select, textarea');
    if (inField || !(event.ctrlKey || event.metaKey)) return;
    const key = event.key.toLowerCase();
    const actions = { z: event.shiftKey ? redo : undo, y: redo, c: copyGlyph, v: pasteGlyph };
    if (actions[key]) {
      event.preventDefault();
      step(actions[key]);
    }
  });
  window.addEventListener('beforeunload', (event) => {
    if (!dirty) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

async function main() {
  document.body.dataset.busy = '1';
  wire();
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
