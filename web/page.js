// The page of vindrel: FONTX2 fonts opened, drawn, edited, merged, checked
// and saved in the browser. Every font operation is the tools' own, compiled
// to WebAssembly (core.js and binding.cpp): the merge, the converter and the
// viewer run on files in the core's memory, the font being edited is held
// by the core as its FONTX2 bytes, beside a second font to copy from and the
// sample of a conversion's settings, and the device's screen is drawn by the
// firmware library. This script only draws and asks.
//
// The core's memory file system:
//   /open    the font being opened, and /conv what the converter made of it
//   /page    the page's font under its name, beside a second font to merge
//   /save    what a save wrote, until it is handed to the browser
//   /sample  a conversion's sample
//   /device  the fonts of the device's screen, their map and its text

const TOOL_MERGE = 0;
const TOOL_CONV = 1;
const TOOL_SHOW = 2;
// The fonts the core holds (binding.cpp).
const SLOT_PAGE = 0;
const SLOT_SECOND = 1;
const SLOT_SAMPLE = 2;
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
// Zoom steps down from the size that fits the view; up, as far as a glyph a
// row of the sheet at LARGEST_DOT pixels a dot.
const ZOOM_STEPS = 4;
const LARGEST_DOT = 24;
// The glyphs a row of the sheet, the most that fit at its dots' size.
const COLUMN_CHOICES = [16, 8, 4, 2, 1];
// The layout of a narrow screen: the sheet or the editor (page.css too).
const NARROW = window.matchMedia('(max-width: 699px)');
const SAMPLE_SINGLE = 'The quick brown fox 0123 ｱｲｳ';
const SAMPLE_DOUBLE = '漢字とかなの見本、ＦＯＮＴＸ２';
// The characters a conversion's sample shows.
const CONVERSION_SAMPLE = 'Ag0あ漢字';

const $ = (id) => document.getElementById(id);
const utf8 = new TextEncoder();
const utf8Text = new TextDecoder('utf-8');
const sjisText = new TextDecoder('shift_jis');

// A sheet of glyphs: the page's font's, or the second font's, read only.
function newSheet(id, slot, prefix) {
  return {
    id, slot, prefix,
    geometry: null,        // sheetGeometry()
    rows: [],              // the first code of each row, ascending
    rendered: new Map(),   // row index to its element
    inner: null,
    shownCodes: new Set(), // codes gone to that no area holds, shown all the same
    cursor: null,          // the chosen code
    anchor: null,          // where a range selected runs from to the cursor
    drag: null,            // {moved} while a drag selects
  };
}

const main = newSheet('sheet', SLOT_PAGE, 'cell-');
const beside = newSheet('second-sheet', SLOT_SECOND, 'second-cell-');

// Everything else the page holds, in one place.
const state = {
  core: null,
  captured: { out: [], err: [] },
  font: null,            // what the core says of the page's font (web_info)
  fontName: 'font.fnt',  // the name it goes by
  encoding: 'sjis',      // what its codes are: sjis, unicode or raw (the input's own)
  second: null,          // {font, name, encoding} of the font beside it
  mergeSource: null,     // {name, bytes, second}: what the merge copies from
  input: null,           // {name, bytes, outline, target}: a font the converter reads
  dots: null,            // the chosen glyph's dots, one byte each, row by row
  dotsPointer: 0,        // room in the core's memory for one glyph's dots
  clipboard: null,       // {width, height, glyphs: [dots], codes, from}
  done: [],              // steps to undo: see makeStep()
  undone: [],            // steps to redo
  heldBytes: 0,          // bytes the steps to undo hold
  dirty: false,
  operations: 0,
  zoom: 0,               // steps from the size that fits, -ZOOM_STEPS up
  dotElements: [],
  cursor: { row: 0, col: 0 },
  tool: 'pencil',
  painting: null,        // a drag in the editor: see wireEditor()
  picked: null,          // the editor's selected rectangle {left, top, right, bottom}
  sample: null,          // {font}: a conversion's sample, in the core
  deviceMap: null,       // {key, bytes, report}: the map of the device's fonts
  timers: {},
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
  for (const folder of ['/open', '/conv', '/page', '/save', '/sample', '/device']) state.core.FS.mkdir(folder);
  // Room for the largest glyph, 255 x 255 dots.
  state.dotsPointer = state.core._malloc(NEW_FONT_MAX * NEW_FONT_MAX);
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

// A copy of the FONTX2 bytes of the font of `slot`, from the core.
function fontBytes(slot = SLOT_PAGE) {
  const at = state.core._web_bytes_of(slot);
  return state.core.HEAPU8.slice(at, at + state.core._web_size_of(slot));
}

// Makes `bytes` the font of `slot`; gives the core's result.
function takeBytes(bytes, slot = SLOT_PAGE) {
  return withBytes(bytes, (pointer) => (slot === SLOT_PAGE ? state.core._web_take(pointer, bytes.length)
    : state.core._web_take_into(slot, pointer, bytes.length)));
}

function slotInfo(slot) {
  return JSON.parse(state.core.UTF8ToString(state.core._web_info_of(slot)));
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

function fontOf(sheet) {
  if (sheet.slot === SLOT_PAGE) return state.font;
  return state.second ? state.second.font : null;
}

function encodingOf(sheet) {
  if (sheet.slot === SLOT_PAGE) return state.encoding;
  return state.second ? state.second.encoding : 'sjis';
}

function isSingle(font = state.font) {
  return font !== null && font.type === TYPE_SINGLE;
}

function hexOf(code, font) {
  return code.toString(16).toUpperCase().padStart(isSingle(font) ? 2 : 4, '0');
}

function hex(code) {
  return hexOf(code, state.font);
}

// The character `code` of a font of type `font` and encoding `encoding`
// stands for, or '' for none and for the control codes: code page 932's for
// Shift-JIS, the code point itself for Unicode, none for the input's own
// codes, whose charset the page does not know.
function charFor(code, font, encoding) {
  if (!font) return '';
  let point = -1;
  if (encoding === 'unicode') point = code;
  else if (encoding === 'sjis') point = state.core._web_char_of(code, font.type === TYPE_SINGLE ? 0 : 1);
  if (point < 0x20 || point === 0x7F || (point >= 0xD800 && point <= 0xDFFF)) return '';
  return String.fromCodePoint(point);
}

function charOf(code) {
  return charFor(code, state.font, state.encoding);
}

// The code of a font of type `font` and encoding `encoding` that stands for
// the character `point`, or -1.
function codeFor(point, font, encoding) {
  if (!font) return -1;
  const single = font.type === TYPE_SINGLE;
  if (encoding === 'unicode') return point <= (single ? 0xFF : 0xFFFF) ? point : -1;
  if (encoding !== 'sjis') return -1;
  return state.core._web_code_of(point, single ? 0 : 1);
}

function codeOf(point) {
  return codeFor(point, state.font, state.encoding);
}

// The encoding's name, for what the page says of a character without a code.
function encodingName(encoding) {
  if (encoding === 'unicode') return 'Unicode';
  if (encoding === 'sjis') return 'Shift-JIS (code page 932)';
  return "the input's own codes";
}

// Codes as the runs they make, "8140-817E, 8180-81AC", the first `most`
// runs named and the rest counted.
function runsOf(codes) {
  const runs = [];
  for (const code of codes) {
    const last = runs[runs.length - 1];
    if (last && last[1] === code - 1) last[1] = code;
    else runs.push([code, code]);
  }
  return runs;
}

function runsText(runs, font = state.font, most = 4) {
  const named = runs.slice(0, most).map(([a, b]) => (a === b ? hexOf(a, font) : `${hexOf(a, font)}-${hexOf(b, font)}`));
  if (runs.length > most) named.push(`and ${runs.length - most} more runs`);
  return named.join(', ');
}

// ---- reports: the status line ----

// Shows `text` in the status line; a report of more than two lines opens it
// as a panel, which its button folds again. `detail`, when given, waits
// behind the button: the tool's own listing under the page's words.
function say(text, detail = '') {
  $('message').textContent = text;
  $('message-detail').textContent = detail;
  const long = text.split('\n').length > 2 || text.length > 240;
  $('message-more').hidden = !long && !detail;
  setReportOpen(long);
}

function setReportOpen(open) {
  $('status').classList.toggle('open', open);
  $('message-detail').hidden = !open || $('message-detail').textContent === '';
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

// Runs a redraw the page starts itself, after a pause in typing or a
// change elsewhere: a failure is told, but it is no operation of the
// user's, which tests and the busy mark count.
function later(action) {
  try {
    action();
  } catch (e) {
    say(e instanceof Error ? e.message : String(e));
  }
}

// The time `action` takes, kept as a measure of the browser's performance
// timeline under `name`, for anyone who asks it.
function timed(name, action) {
  performance.mark(`${name}-start`);
  try {
    return action();
  } finally {
    performance.measure(name, `${name}-start`);
  }
}

// ---- the font ----

function refreshFont() {
  state.font = slotInfo(SLOT_PAGE);
  showInfo();
  buildSheet(main);
  buildEditor();
  showFontControls();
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
  lines.push(`Codes  : ${encodingName(state.encoding)}`);
  $('font-info').textContent = lines.join('\n');
}

// The controls that need a font, enabled once one is open; the first
// screen's drop target while none is.
function showFontControls() {
  const open = state.font !== null;
  document.body.dataset.font = open ? '1' : '0';
  for (const element of document.querySelectorAll('button.needs-font, input.needs-font')) element.disabled = !open;
  for (const element of document.querySelectorAll('details.needs-font, label.needs-font')) {
    element.setAttribute('aria-disabled', open ? 'false' : 'true');
    if (!open && element.tagName === 'DETAILS') element.open = false;
  }
  $('empty').hidden = open;
  showZoom();
}

// The rows of a sheet: every row of `columns` codes that holds a code of
// its font or one gone to.
function sheetRows(sheet, font, columns) {
  if (!font) return [];
  const firsts = new Set();
  if (font.type === TYPE_SINGLE) {
    for (let code = 0; code <= 0xFF; code += columns) firsts.add(code);
  } else {
    for (const [start, end] of font.areas) {
      for (let first = start - (start % columns); first <= end; first += columns) firsts.add(first);
    }
  }
  for (const code of sheet.shownCodes) firsts.add(code - (code % columns));
  return [...firsts].sort((a, b) => a - b);
}

// A glyph's dots from the core; null when the font of `slot` lacks it.
function glyphDots(code, slot = SLOT_PAGE) {
  const { core } = state;
  const font = slot === SLOT_PAGE ? state.font : slotInfoCached(slot);
  if (!font || !core._web_glyph_of(slot, code, state.dotsPointer)) return null;
  return core.HEAPU8.slice(state.dotsPointer, state.dotsPointer + font.width * font.height);
}

function slotInfoCached(slot) {
  if (slot === SLOT_SECOND) return state.second ? state.second.font : null;
  return state.sample ? state.sample.font : null;
}

// Sets the glyph of `code` in the core; `quiet` leaves the drawing to the
// caller, else it is drawn anew where it shows.
function putGlyph(code, newDots, quiet = false) {
  state.core.HEAPU8.set(newDots, state.dotsPointer);
  if (!state.core._web_set_glyph(code, state.dotsPointer)) throw new Error(`The font has no code ${hex(code)}.`);
  state.dirty = true;
  if (quiet) return;
  redrawCell(main, code);
  if (code === main.cursor) drawActual(newDots);
  glyphsChanged();
}

// After glyphs changed: the previews that show them, the device's screen a
// moment later (it reads the whole font).
function glyphsChanged() {
  drawPreview();
  scheduleDevice();
}

// A new font in the page: no steps to undo, nothing to save yet.
function startFont(name, encoding = 'sjis') {
  state.fontName = name;
  state.encoding = encoding;
  state.done = [];
  state.undone = [];
  state.heldBytes = 0;
  state.dirty = false;
  state.picked = null;
  main.cursor = null;
  main.anchor = null;
  main.shownCodes = new Set();
  refreshFont();
  setPreviewDefault();
  scheduleDevice();
}

// What a file is, by its first bytes: an outline font (TrueType, OpenType
// or a collection of them), which the converter draws at a size.
function isOutline(bytes) {
  if (bytes.length < 4) return false;
  const tag = String.fromCharCode(...bytes.subarray(0, 4));
  return tag === 'OTTO' || tag === 'true' || tag === 'ttcf' ||
    (bytes[0] === 0 && bytes[1] === 1 && bytes[2] === 0 && bytes[3] === 0);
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
  const err = options.length > 0 ? NOT_FONTX2 : takeBytes(bytes);
  if (err === NOT_FONTX2) {
    state.input = { name, bytes, outline: isOutline(bytes), target: SLOT_PAGE };
    // An outline font is drawn at a size the user chooses: the dialog asks
    // for it, with a sample, before the converter runs.
    if (state.input.outline && $('size').value.trim() === '') {
      openConversion(`${name} is an outline font: choose the size of its cell in dots, then Convert.`);
      say(`${name} is an outline font: choose its size in the Conversion dialog, then Convert.`);
      return;
    }
    await convertInput();
    return;
  }
  if (err !== NO_ERROR) {
    say(brokenFontText(err, name, bytes));
    return;
  }
  state.input = null;
  await fontOpened(name, name, bytes, '', 'sjis');
}

// The page's font just taken from `opened`: shown, and what the user is
// told of it.
async function fontOpened(name, opened, bytes, report, encoding) {
  startFont(opened, encoding);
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

// The encoding a conversion's codes are in, by the Encoding field.
function chosenEncoding() {
  const value = $('encoding').value;
  return value === 'unicode' || value === 'raw' ? value : 'sjis';
}

// Runs the converter on the input held (state.input) with the settings of
// the dialog, into the page's font or the second font; the dialog stays
// open with the report when it fails.
async function convertInput() {
  const input = state.input;
  if (!input) throw new Error('Open a font to convert first.');
  const { name, bytes, target } = input;
  clearFolder('/open');
  clearFolder('/conv');
  state.core.FS.writeFile(`/open/${name}`, bytes);
  // Written beside the input, as the command line would write it, unless
  // that is the input's own name.
  const opened = `${stem(name)}.fnt`;
  const path = opened === name ? `/conv/${opened}` : `/open/${opened}`;
  const options = conversionOptions();
  const encoding = chosenEncoding();
  say(`Converting ${name}…`);
  await nextFrame();
  performance.mark('vindrel-convert');
  const result = run(TOOL_CONV, '/open', ['vindrel-conv', ...options, argument(name),
    opened === name ? path : argument(opened)]);
  performance.measure('vindrel-conversion', 'vindrel-convert');
  const report = openingWords(printed(result, TOOL_CONV), name);
  if (result.status !== 0) {
    say(report);
    if ($('convert-dialog').open) $('convert-report').textContent = report;
    return;
  }
  const converted = state.core.FS.readFile(path);
  const err = takeBytes(converted, target);
  if (err !== NO_ERROR) throw new Error(errorText(err, opened));
  $('convert-report').textContent = '';
  input.converted = true;
  if ($('convert-dialog').open) $('convert-dialog').close();
  if (target === SLOT_PAGE) {
    await fontOpened(name, opened, bytes, report, encoding);
  } else {
    secondOpened(opened, converted, encoding, report);
  }
  showConversionButton();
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

// The converter's words put in the page's: its options are the fields of
// the Conversion dialog when a font is opened, the "raw codes" box when
// one is saved.
const FIELD_NAMES = [
  [/--size[ =]WxH/g, 'the Size field (W x H)'], [/--size\b/g, 'the Size field'],
  [/--type\b/g, 'the Type field'],
  [/--codes\b/g, 'the Codes field'], [/--face\b/g, 'the Face field'],
  [/--pixel-size\b/g, 'the Em field'], [/--offset\b/g, 'the Offset field'],
  // The map of a pair is the command line's; the page pairs a font with the
  // one opened beside it.
  [/ \(--map --header HALF FULL maps the two\)/g, ''],
];
const OPENING_NAMES = [
  [/--encoding raw or unicode/g, 'Encoding "the input\'s own codes" or "Unicode"'],
  [/--encoding raw/g, 'Encoding "the input\'s own codes"'],
  [/--encoding\b/g, 'the Encoding field'],
];
const SAVING_NAMES = [
  [/--encoding raw/g, 'the "raw codes" box'],
  [/--encoding\b/g, 'the "raw codes" box'],
];

function inPageWords(text, names = SAVING_NAMES) {
  let out = text;
  for (const [pattern, words] of [...names, ...FIELD_NAMES]) out = out.replace(pattern, words);
  return out;
}

// The converter's report of an opening in the page's words; a picture that
// is no sheet the page saved is told so, with no word of a tool the user
// never ran.
function openingWords(text, name) {
  if (/not a glyph sheet/.test(text)) {
    return `${name} is a picture, not a sheet of glyphs: a PNG opens as a font only when it is a sheet ` +
      'that Save → PNG wrote, its grid lines and code labels kept.';
  }
  return inPageWords(text, OPENING_NAMES);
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

// ---- the conversion dialog ----

function showConversionButton() {
  $('convert-again').disabled = state.input === null;
  $('convert-again').textContent = state.input && state.input.converted ? 'Convert again' : 'Convert';
  $('convert-name').textContent = state.input ? `of ${state.input.name}` : '';
}

function openConversion(note) {
  if (state.input && !$('size').value.trim() && state.input.outline) $('size').value = '16';
  $('convert-note').textContent = note ||
    (state.input ? `The settings ${state.input.name} is converted with; Convert again applies a change.`
      : 'The settings a font that is not FONTX2 is converted with when it is opened.');
  $('convert-report').textContent = '';
  showConversionButton();
  if (!$('convert-dialog').open) $('convert-dialog').showModal();
  scheduleSample();
}

function scheduleSample() {
  clearTimeout(state.timers.sample);
  state.timers.sample = setTimeout(() => later(drawSample), 120);
}

// A few glyphs of the input held, converted with the dialog's settings.
function drawSample() {
  const canvas = $('convert-sample');
  const context = canvas.getContext('2d');
  if (!state.input) {
    canvas.width = 1;
    canvas.height = 1;
    return;
  }
  const { name, bytes } = state.input;
  clearFolder('/sample');
  state.core.FS.writeFile(`/sample/${name}`, bytes);
  state.core.FS.writeFile('/sample/sample.txt', utf8.encode(CONVERSION_SAMPLE));
  const options = conversionOptions();
  const codes = options.indexOf('--codes');
  if (codes >= 0) options.splice(codes, 2);
  const out = name === 'sample.fnt' ? 'sample-out.fnt' : 'sample.fnt';
  const result = run(TOOL_CONV, '/sample', ['vindrel-conv', ...options, '--text', 'sample.txt', '--allow-missing',
    argument(name), out]);
  if (result.status !== 0) {
    $('convert-report').textContent = openingWords(printed(result, TOOL_CONV), name);
    canvas.width = 1;
    canvas.height = 1;
    return;
  }
  if (takeBytes(state.core.FS.readFile(`/sample/${out}`), SLOT_SAMPLE) !== NO_ERROR) return;
  const font = slotInfo(SLOT_SAMPLE);
  state.sample = { font };
  $('convert-report').textContent = '';
  const scale = Math.max(1, Math.min(4, Math.floor(64 / Math.max(font.height, 1))));
  const chars = [...CONVERSION_SAMPLE];
  canvas.width = chars.length * (font.width * scale + 4);
  canvas.height = font.height * scale;
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  const shown = [];
  chars.forEach((char, i) => {
    const code = codeFor(char.codePointAt(0), font, chosenEncoding());
    const glyph = code >= 0 ? glyphDots(code, SLOT_SAMPLE) : null;
    if (glyph) {
      paintGlyphOf(context, i * (font.width * scale + 4), 0, glyph, scale, font);
      shown.push(char);
    }
  });
  canvas.setAttribute('aria-label', `A sample at ${font.width} x ${font.height}: ${shown.join('') || 'no glyph'}`);
  canvas.dataset.width = String(font.width);
  canvas.dataset.height = String(font.height);
}

// ---- the second font, beside the first ----

async function openSecond(file, asMergeSource) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = safeName(file.name);
  if (asMergeSource) state.mergeSource = { name, bytes, second: false };
  // A FONTX2 font opens as it is, read only; any other through the converter.
  const err = takeBytes(bytes, SLOT_SECOND);
  if (err === NOT_FONTX2) {
    const held = state.input;
    state.input = { name, bytes, outline: isOutline(bytes), target: SLOT_SECOND };
    if (state.input.outline && $('size').value.trim() === '') {
      openConversion(`${name} is an outline font: choose the size of its cell in dots, then Convert; ` +
        'it opens beside the font.');
      say(`${name} is an outline font: choose its size in the Conversion dialog, then Convert.`);
      return;
    }
    await convertInput();
    if (!state.second || state.second.name !== `${stem(name)}.fnt`) state.input = held;
    return;
  }
  if (err !== NO_ERROR) {
    say(brokenFontText(err, name, bytes).replace('was not opened', 'was not opened beside the font'));
    return;
  }
  secondOpened(name, bytes, 'sjis', '');
}

function secondOpened(name, bytes, encoding, report) {
  const font = slotInfo(SLOT_SECOND);
  state.second = { font, name, encoding };
  state.mergeSource = { name, bytes, second: true };
  beside.cursor = null;
  beside.anchor = null;
  beside.shownCodes = new Set();
  $('second-panel').hidden = false;
  $('second-name').textContent = name;
  $('merge-source').textContent = name;
  buildSheet(beside);
  setCursor(beside, firstCodeOf(font), false);
  fitSheet(main);
  scheduleDevice();
  say(`${report ? report + '\n' : ''}Opened ${name} beside the font: ${font.glyphs} glyphs of ` +
    `${font.width} x ${font.height}. Select glyphs there and Copy across, or copy and paste them.`);
}

function closeSecond() {
  state.core._web_drop(SLOT_SECOND);
  state.second = null;
  if (state.mergeSource && state.mergeSource.second) state.mergeSource = null;
  $('merge-source').textContent = 'the second font (Beside)';
  $('second-panel').hidden = true;
  buildSheet(beside);
  fitSheet(main);
  scheduleDevice();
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
  state.input = null;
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
  fontChanged(before, main.cursor, `the rename to ${name}`);
  say(`The font's name is ${name}.`);
}

function firstCodeOf(font) {
  if (!font) return null;
  if (font.type === TYPE_SINGLE) return 0x41;
  return font.areas.length ? Math.min(...font.areas.map(([start]) => start)) : 0x8140;
}

function firstCode() {
  return firstCodeOf(state.font);
}

// ---- the sheets: only the rows on screen are drawn ----

// A sheet's geometry, all of it: how many codes a row, the dots' scale,
// and in pixels the room of a row's label, what a cell adds to its glyph
// on each side (a border and a padding), between two cells, a row's
// height, where in a row its cells start and, with `captions`, the line
// under each cell that shows its character. Dots as large as fit the width
// at 16 codes a row, 1 to 4 pixels, moved by the zoom; as they grow past
// what 16 codes a row take, 8, 4, 2 or 1 a row. `largest` is the scale the
// zoom can reach.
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
  const fitted = COLUMN_CHOICES.find((candidate) => fit(candidate) >= 1) ?? 1;
  const natural = Math.max(1, Math.min(4, fit(fitted), Math.floor(48 / Math.max(font.height, 1))));
  const largest = Math.max(1, Math.min(LARGEST_DOT, fit(1)));
  const scale = Math.max(1, Math.min(largest, natural + zoom));
  const columns = COLUMN_CHOICES.find((candidate) => fit(candidate) >= scale) ?? 1;
  const pitch = Math.max(font.width * scale + edges, narrowest);
  // A cell's box: its glyph, padding and border.
  const cellHeight = font.height * scale + 2 * inset;
  const rowHeight = Math.max(cellHeight + captionHeight + 4, 20);
  const cellTop = Math.floor((rowHeight - cellHeight - captionHeight) / 2);
  return { columns, scale, natural, largest, border, padding, inset, gap, labelWidth, rowHeight, pitch,
    cellTop, cellHeight, captions, captionSize, captionHeight, captionWidth: pitch - gap };
}

function showsChars() {
  return $('sheet-chars').checked;
}

function buildSheet(sheet) {
  const element = $(sheet.id);
  element.replaceChildren();
  sheet.rendered = new Map();
  sheet.inner = null;
  const font = fontOf(sheet);
  if (!font) {
    sheet.rows = [];
    sheet.geometry = null;
    return;
  }
  const zoom = sheet === main ? state.zoom : 0;
  const geometry = sheetGeometry(font, element.clientWidth, zoom, showsChars());
  sheet.geometry = geometry;
  sheet.rows = sheetRows(sheet, font, geometry.columns);
  const inner = document.createElement('div');
  inner.className = 'sheet-inner';
  inner.style.height = `${sheet.rows.length * geometry.rowHeight}px`;
  inner.style.width = `${geometry.labelWidth + geometry.columns * geometry.pitch}px`;
  element.append(inner);
  sheet.inner = inner;
  element.scrollTop = 0;
  drawVisibleRows(sheet);
  if (sheet === main) showZoom();
}

// Builds a sheet anew when its geometry no longer fits its width, the
// chosen code kept in view.
function fitSheet(sheet) {
  const font = fontOf(sheet);
  if (!font || !sheet.geometry) return;
  const zoom = sheet === main ? state.zoom : 0;
  const next = sheetGeometry(font, $(sheet.id).clientWidth, zoom, showsChars());
  const now = sheet.geometry;
  if (next.columns === now.columns && next.scale === now.scale && next.pitch === now.pitch &&
      next.rowHeight === now.rowHeight) {
    drawVisibleRows(sheet);
    return;
  }
  buildSheet(sheet);
  if (sheet.cursor !== null) setCursor(sheet, sheet.cursor, true, true);
}

function drawVisibleRows(sheet) {
  const font = fontOf(sheet);
  const { inner, rows } = sheet;
  if (!font || !inner) return;
  const element = $(sheet.id);
  const { rowHeight } = sheet.geometry;
  const first = Math.max(0, Math.floor(element.scrollTop / rowHeight) - 2);
  const last = Math.min(rows.length - 1, Math.ceil((element.scrollTop + element.clientHeight) / rowHeight) + 2);
  // The cursor's row is drawn wherever the view is, also in a sheet out of
  // sight (the editor's view on a phone): it is the grid's active cell.
  const chosen = sheet.cursor === null ? -1 : rowOf(sheet, sheet.cursor);
  const wanted = (index) => (index >= first && index <= last) || index === chosen;
  for (const [index, row] of sheet.rendered) {
    if (!wanted(index)) {
      row.remove();
      sheet.rendered.delete(index);
    }
  }
  const fragment = document.createDocumentFragment();
  const indices = [];
  for (let index = first; index <= last; index++) indices.push(index);
  if (chosen >= 0 && (chosen < first || chosen > last)) indices.push(chosen);
  for (const index of indices) {
    if (sheet.rendered.has(index)) continue;
    const row = makeRow(sheet, index);
    sheet.rendered.set(index, row);
    fragment.append(row);
  }
  inner.append(fragment);
}

// What a cell tells a screen reader and a pointer's hover: its code, its
// character and whether the font has it.
function cellLabel(code, char, present, font = state.font) {
  return `${hexOf(code, font)}${char ? ' ' + char : ''}${present ? '' : ', not in the font'}`;
}

// A row: its label, one canvas with its glyphs (a canvas a glyph makes the
// first frame of a full sheet several times slower), and over it a cell
// for each code, which takes the clicks and carries the code, with the
// code's character under it when the sheet shows them.
function makeRow(sheet, index) {
  const font = fontOf(sheet);
  const encoding = encodingOf(sheet);
  const { rows } = sheet;
  const g = sheet.geometry;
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
  label.textContent = hexOf(rows[index], font);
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
  const range = selectionRange(sheet);
  for (let column = 0; column < g.columns; column++) {
    const code = rows[index] + column;
    const cell = document.createElement('div');
    cell.setAttribute('role', 'gridcell');
    cell.id = `${sheet.prefix}${code}`;
    cell.code = code;
    cell.style.left = `${g.labelWidth + column * g.pitch}px`;
    cell.style.top = `${g.cellTop}px`;
    cell.style.width = `${font.width * g.scale}px`;
    cell.style.height = `${font.height * g.scale}px`;
    cell.style.borderWidth = `${g.border}px`;
    cell.style.padding = `${g.padding}px`;
    cell.style.boxSizing = 'content-box';
    const glyph = glyphDots(code, sheet.slot);
    if (glyph) {
      cell.className = 'cell';
      cell.dataset.code = hexOf(code, font);
      drawGlyph(sheet, canvas, column, glyph);
    } else {
      cell.className = 'cell lacking';
      cell.dataset.lacking = hexOf(code, font);
    }
    const char = charFor(code, font, encoding);
    cell.title = cellLabel(code, char, glyph !== null, font);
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
    markCell(sheet, cell, range);
    row.append(cell);
  }
  return row;
}

// Draws a glyph of `font` into `context` at `left`, `top`, its dots `scale`
// pixels square, ink on white.
function paintGlyphOf(context, left, top, glyph, scale, font) {
  const { width: across, height: down } = font;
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

function paintGlyph(context, left, top, glyph, scale) {
  paintGlyphOf(context, left, top, glyph, scale, state.font);
}

// Draws a glyph into its row's canvas, in the cell of `column`.
function drawGlyph(sheet, canvas, column, glyph) {
  const g = sheet.geometry;
  paintGlyphOf(canvas.getContext('2d'), column * g.pitch + g.inset, g.inset, glyph, g.scale, fontOf(sheet));
}

function redrawCell(sheet, code) {
  const element = sheet.rendered.get(rowOf(sheet, code));
  const glyph = glyphDots(code, sheet.slot);
  if (element && glyph) drawGlyph(sheet, element.querySelector('canvas'), code % sheet.geometry.columns, glyph);
}

// The index of the row of `sheet` that holds `code`, or -1.
function rowOf(sheet, code) {
  const { rows } = sheet;
  if (!sheet.geometry) return -1;
  const first = code - (code % sheet.geometry.columns);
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

function scrollToCode(sheet, code) {
  const index = rowOf(sheet, code);
  if (index < 0) return;
  const element = $(sheet.id);
  const { rowHeight } = sheet.geometry;
  const top = index * rowHeight;
  if (top < element.scrollTop) element.scrollTop = top;
  else if (top + rowHeight > element.scrollTop + element.clientHeight) {
    element.scrollTop = top + rowHeight - element.clientHeight;
  }
  drawVisibleRows(sheet);
}

// ---- selections: the chosen cell, and a range from the anchor to it ----

// The codes from the anchor to the cursor, [low, high]; the sheet's rows
// ascend, so a range of cells is a range of codes.
function selectionRange(sheet) {
  if (sheet.cursor === null) return null;
  const anchor = sheet.anchor ?? sheet.cursor;
  return [Math.min(anchor, sheet.cursor), Math.max(anchor, sheet.cursor)];
}

// The codes a sheet's font holds, ascending, within [low, high].
function codesWithin(font, low, high) {
  if (!font) return [];
  if (font.type === TYPE_SINGLE) {
    const codes = [];
    for (let code = Math.max(0, low); code <= Math.min(0xFF, high); code++) codes.push(code);
    return codes;
  }
  const seen = new Set();
  for (const [start, end] of font.areas) {
    for (let code = Math.max(start, low); code <= Math.min(end, high); code++) seen.add(code);
  }
  return [...seen].sort((a, b) => a - b);
}

// The selected codes the font holds.
function selectedCodes(sheet) {
  const range = selectionRange(sheet);
  return range ? codesWithin(fontOf(sheet), range[0], range[1]) : [];
}

function markCell(sheet, cell, range) {
  const code = cell.code;
  const chosen = code === sheet.cursor;
  const inRange = range !== null && code >= range[0] && code <= range[1];
  cell.classList.toggle('selected', chosen);
  cell.classList.toggle('picked', inRange && !chosen);
  const selected = inRange ? 'true' : 'false';
  if (cell.getAttribute('aria-selected') !== selected) cell.setAttribute('aria-selected', selected);
}

function markSelection(sheet) {
  const range = selectionRange(sheet);
  for (const row of sheet.rendered.values()) {
    for (const cell of row.querySelectorAll('.cell')) markCell(sheet, cell, range);
  }
  const cell = document.getElementById(`${sheet.prefix}${sheet.cursor}`);
  if (cell) $(sheet.id).setAttribute('aria-activedescendant', cell.id);
}

// Moves the cursor of `sheet` to `code`; `extend` keeps the anchor, so that
// the range runs from it to the code, else the range is the code alone.
function setCursor(sheet, code, extend, keepView = false) {
  if (!fontOf(sheet) || code === null) return;
  if (!extend || sheet.anchor === null) sheet.anchor = code;
  sheet.cursor = code;
  if (!keepView || rowOf(sheet, code) >= 0) scrollToCode(sheet, code);
  markSelection(sheet);
  if (sheet === main) showGlyph();
  else $('copy-across').disabled = selectedCodes(beside).length === 0;
}

function selectCode(code) {
  setCursor(main, code, false);
}

function selectAll(sheet) {
  const font = fontOf(sheet);
  if (!font) return;
  const codes = codesWithin(font, 0, 0xFFFF);
  if (!codes.length) return;
  sheet.anchor = codes[codes.length - 1];
  setCursor(sheet, codes[0], true);
  say(`Selected all ${codes.length} glyphs.`);
}

// The code `columns` cells on or `rowsDown` rows down from the cursor,
// through the sheet's rows.
function movedCode(sheet, columns, rowsDown) {
  const { cursor, rows } = sheet;
  if (cursor === null) return firstCodeOf(fontOf(sheet));
  const index = rowOf(sheet, cursor);
  if (index < 0) return cursor;
  const across = sheet.geometry.columns;
  const column = cursor % across;
  if (rowsDown !== 0) {
    const target = Math.max(0, Math.min(rows.length - 1, index + rowsDown));
    return rows[target] + column;
  }
  let position = index * across + column + columns;
  position = Math.max(0, Math.min(rows.length * across - 1, position));
  return rows[Math.floor(position / across)] + (position % across);
}

// The code of the font next to `code` (`by` 1) or before it (-1), or the
// code itself at an end.
function neighbourCode(font, code, by) {
  const codes = codesWithin(font, 0, 0xFFFF);
  if (!codes.length) return code;
  if (by > 0) return codes.find((c) => c > code) ?? code;
  for (let i = codes.length - 1; i >= 0; i--) if (codes[i] < code) return codes[i];
  return code;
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

const GLYPH_BUTTONS = ['shift-up', 'shift-down', 'shift-left', 'shift-right', 'flip-h', 'flip-v', 'invert',
  'rotate', 'bold', 'clear', 'copy', 'cut'];

function showGlyph() {
  const { font } = state;
  const selected = main.cursor;
  const present = selected !== null && font ? glyphDots(selected) : null;
  state.dots = present;
  state.picked = null;
  const many = selectedCodes(main);
  $('editor-code').textContent = selected === null ? '' : hex(selected) + (present ? '' : ' (not in the font)') +
    (many.length > 1 ? ` and ${many.length - 1} more selected` : '');
  $('editor-char').textContent = selected === null ? '' : charOf(selected);
  $('editor').classList.toggle('lacking', !present);
  $('add-code').disabled = present !== null || !font || font.type === TYPE_SINGLE;
  for (const button of GLYPH_BUTTONS) $(button).disabled = many.length === 0;
  $('paste').disabled = !font || !state.clipboard;
  showSteps();
  const { dotElements } = state;
  for (let i = 0; i < dotElements.length; i++) {
    const set = present && present[i] ? '1' : '0';
    if (dotElements[i].dataset.set !== set) dotElements[i].dataset.set = set;
    dotElements[i].setAttribute('aria-label',
      `row ${dotElements[i].dataset.row}, column ${dotElements[i].dataset.col}, ${set === '1' ? 'set' : 'clear'}`);
    dotElements[i].classList.remove('picked');
  }
  drawActual(present);
  showCursor();
}

// The editor's dots drawn anew from `dots` (while a tool drags).
function showDots(dots) {
  const { dotElements } = state;
  for (let i = 0; i < dotElements.length; i++) {
    const set = dots[i] ? '1' : '0';
    if (dotElements[i].dataset.set !== set) dotElements[i].dataset.set = set;
  }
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

// The chosen glyph at its own size, beside the editor.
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

// ---- the drawing tools ----

const TOOLS = ['pencil', 'line', 'rect', 'rect-filled', 'fill', 'select'];
const TOOL_NAMES = { pencil: 'drawing', line: 'a line', rect: 'a rectangle', 'rect-filled': 'a filled rectangle',
  fill: 'a fill', select: 'moving dots' };

function setTool(tool) {
  state.tool = tool;
  state.picked = null;
  for (const name of TOOLS) $(`tool-${name}`).setAttribute('aria-pressed', name === tool ? 'true' : 'false');
  for (const dot of state.dotElements) dot.classList.remove('picked');
  $('editor').dataset.tool = tool;
}

// The dots of the line from `a` to `b` ({row, col}), every one on the way.
function lineDots(a, b) {
  const steps = Math.max(Math.abs(b.row - a.row), Math.abs(b.col - a.col));
  const out = [];
  for (let i = 0; i <= steps; i++) {
    const row = steps ? Math.round(a.row + ((b.row - a.row) * i) / steps) : a.row;
    const col = steps ? Math.round(a.col + ((b.col - a.col) * i) / steps) : a.col;
    out.push({ row, col });
  }
  return out;
}

function rectOf(a, b) {
  return { top: Math.min(a.row, b.row), bottom: Math.max(a.row, b.row),
    left: Math.min(a.col, b.col), right: Math.max(a.col, b.col) };
}

// `base` with the tool's shape from `a` to `b` drawn in `value`.
function drawnShape(tool, base, a, b, value) {
  const { width } = state.font;
  const out = Uint8Array.from(base);
  if (tool === 'line' || tool === 'pencil') {
    for (const { row, col } of lineDots(a, b)) out[row * width + col] = value;
    return out;
  }
  const r = rectOf(a, b);
  for (let row = r.top; row <= r.bottom; row++) {
    for (let col = r.left; col <= r.right; col++) {
      const edge = row === r.top || row === r.bottom || col === r.left || col === r.right;
      if (tool === 'rect-filled' || edge) out[row * width + col] = value;
    }
  }
  return out;
}

// The dots joined to `from` that share its value (4 neighbours), given the
// other value.
function filled(base, from) {
  const { width, height } = state.font;
  const out = Uint8Array.from(base);
  const value = base[from.row * width + from.col];
  const to = value ? 0 : 1;
  const stack = [from.row * width + from.col];
  while (stack.length) {
    const at = stack.pop();
    if (out[at] !== value) continue;
    out[at] = to;
    const row = Math.floor(at / width);
    const col = at % width;
    if (col > 0) stack.push(at - 1);
    if (col < width - 1) stack.push(at + 1);
    if (row > 0) stack.push(at - width);
    if (row < height - 1) stack.push(at + width);
  }
  return out;
}

// The picked rectangle's dots moved by `dr` rows and `dc` columns over the
// rest: where they were is cleared, where they go they replace what was.
function movedPick(base, pick, dr, dc) {
  const { width, height } = state.font;
  const out = Uint8Array.from(base);
  for (let row = pick.top; row <= pick.bottom; row++) {
    for (let col = pick.left; col <= pick.right; col++) out[row * width + col] = 0;
  }
  for (let row = pick.top; row <= pick.bottom; row++) {
    for (let col = pick.left; col <= pick.right; col++) {
      const r = row + dr;
      const c = col + dc;
      if (r >= 0 && r < height && c >= 0 && c < width) out[r * width + c] = base[row * width + col];
    }
  }
  return out;
}

function showPick(pick) {
  const { width } = state.font;
  state.dotElements.forEach((dot, i) => {
    const row = Math.floor(i / width);
    const col = i % width;
    dot.classList.toggle('picked', pick !== null && row >= pick.top && row <= pick.bottom &&
      col >= pick.left && col <= pick.right);
  });
}

function dotAt(event) {
  const under = document.elementFromPoint(event.clientX, event.clientY);
  const dot = under && under.closest ? under.closest('.dot') : null;
  return dot && $('editor').contains(dot) ? { row: Number(dot.dataset.row), col: Number(dot.dataset.col) } : null;
}

// A press in the editor starts the tool's stroke: the pencil sets or clears
// the dots it passes over (as its first dot was not), the line and the
// rectangles show their shape as the pointer moves and keep it where it is
// let go, the fill fills at once, and the select tool picks a rectangle or,
// from inside the one picked, moves it.
function startStroke(at) {
  const { tool, dots } = state;
  const before = dots;
  const value = dots[at.row * state.font.width + at.col] ? 0 : 1;
  if (tool === 'fill') {
    changeGlyph(filled(before, at), 'a fill');
    return;
  }
  const pick = state.picked;
  const moving = tool === 'select' && pick && at.row >= pick.top && at.row <= pick.bottom &&
    at.col >= pick.left && at.col <= pick.right;
  state.painting = { tool, value, before, start: at, last: at, moving, pick };
  strokeTo(at);
}

function strokeTo(at) {
  const p = state.painting;
  if (!p) return;
  let next;
  if (p.tool === 'pencil') {
    next = drawnShape('pencil', state.dots, p.last, at, p.value);
  } else if (p.tool === 'select') {
    if (p.moving) {
      next = movedPick(p.before, p.pick, at.row - p.start.row, at.col - p.start.col);
      const moved = { top: p.pick.top + at.row - p.start.row, bottom: p.pick.bottom + at.row - p.start.row,
        left: p.pick.left + at.col - p.start.col, right: p.pick.right + at.col - p.start.col };
      state.picked = moved;
      showPick(moved);
    } else {
      state.picked = rectOf(p.start, at);
      showPick(state.picked);
      next = p.before;
    }
  } else {
    next = drawnShape(p.tool, p.before, p.start, at, p.value);
  }
  p.last = at;
  if (next !== state.dots && next.some((value, i) => value !== state.dots[i])) {
    state.dots = next;
    showDots(next);
    putGlyph(main.cursor, next);
  }
}

function endStroke() {
  const p = state.painting;
  if (!p) return;
  state.painting = null;
  const { dots } = state;
  const picked = state.picked;
  if (dots && p.before.some((value, i) => value !== dots[i])) {
    remember(makeGlyphsStep(`${TOOL_NAMES[p.tool]} in ${hex(main.cursor)}`,
      [{ code: main.cursor, before: p.before, after: Uint8Array.from(dots) }], main.cursor));
  }
  showGlyph();
  if (p.tool === 'select' && picked) {
    state.picked = picked;
    showPick(picked);
  }
}

// ---- steps to undo ----

// A step: what it changed (`kind` "glyphs": glyphs' dots before and after,
// or "font": the whole font's bytes), the words that name it, and where
// the view was: the code chosen, the range selected and the sheet's scroll.
function makeStep(kind, label, before, after, code) {
  return { kind, label, before, after, code, anchor: main.anchor, scrollTop: $('sheet').scrollTop,
    bytes: before.length + after.length };
}

function makeGlyphsStep(label, changes, code) {
  const bytes = changes.reduce((sum, c) => sum + c.before.length + c.after.length, 0);
  return { kind: 'glyphs', label, changes, code, anchor: main.anchor, scrollTop: $('sheet').scrollTop, bytes };
}

function remember(entry) {
  state.done.push(entry);
  state.heldBytes += entry.bytes;
  while (state.done.length > 1 && (state.done.length > UNDO_LIMIT || state.heldBytes > UNDO_BYTES)) {
    state.heldBytes -= state.done.shift().bytes;
  }
  state.undone = [];
}

// What the step of `codes` is called: "in 8142", or "in 94 glyphs 889F-88FC".
function glyphsLabel(label, codes) {
  if (codes.length === 1) return `${label} in ${hex(codes[0])}`;
  return `${label} in ${codes.length} glyphs ${runsText(runsOf(codes))}`;
}

// Sets glyphs to new dots, [{code, after}], as one step to undo; the
// sheet's cells, the editor and the previews drawn once.
function changeGlyphs(changes, label) {
  const real = [];
  for (const change of changes) {
    const before = glyphDots(change.code);
    if (!before || before.every((value, i) => value === change.after[i])) continue;
    putGlyph(change.code, change.after, true);
    real.push({ code: change.code, before, after: Uint8Array.from(change.after) });
  }
  if (!real.length) {
    showGlyph();
    return 0;
  }
  for (const { code } of real) redrawCell(main, code);
  remember(makeGlyphsStep(glyphsLabel(label, real.map((c) => c.code)), real, main.cursor));
  glyphsChanged();
  showGlyph();
  return real.length;
}

// Sets the chosen glyph to `newDots` as one step to undo.
function changeGlyph(newDots, label) {
  if (!state.dots) return;
  changeGlyphs([{ code: main.cursor, after: newDots }], label);
}

// Every selected glyph through `transform(dots)`, as one step.
function transformSelection(label, transform) {
  const codes = selectedCodes(main);
  if (!codes.length) throw new Error('Select the glyphs to change first.');
  const changes = codes.map((code) => ({ code, after: transform(glyphDots(code)) }));
  const changed = changeGlyphs(changes, label);
  if (codes.length > 1) say(`${label[0].toUpperCase()}${label.slice(1)}: ${changed} of ${codes.length} glyphs changed.`);
}

function dotIndex(element) {
  return Number(element.dataset.row) * state.font.width + Number(element.dataset.col);
}

function shifted(dots, dx, dy) {
  const { width, height } = state.font;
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

function flipped(dots, horizontal) {
  const { width, height } = state.font;
  const out = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      out[y * width + x] = horizontal ? dots[y * width + (width - 1 - x)] : dots[(height - 1 - y) * width + x];
    }
  }
  return out;
}

function inverted(dots) {
  return dots.map((value) => (value ? 0 : 1));
}

// A quarter turn clockwise about the cell's middle; in a cell that is not
// square the dots turned past its edges drop.
function rotated(dots) {
  const { width, height } = state.font;
  const out = new Uint8Array(width * height);
  const cx = (width - 1) / 2;
  const cy = (height - 1) / 2;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const u = Math.round(cx + (y - cy));
      const v = Math.round(cy - (x - cx));
      if (u >= 0 && u < width && v >= 0 && v < height) out[y * width + x] = dots[v * width + u];
    }
  }
  return out;
}

// Bold: each set dot also sets the one to its right.
function emboldened(dots) {
  const { width } = state.font;
  return dots.map((value, i) => (value || (i % width > 0 && dots[i - 1]) ? 1 : 0));
}

// ---- the clipboard: glyphs of either sheet ----

function copyGlyphs(sheet = main) {
  const font = fontOf(sheet);
  const codes = selectedCodes(sheet);
  if (!font || !codes.length) return;
  state.clipboard = { width: font.width, height: font.height, codes,
    glyphs: codes.map((code) => glyphDots(code, sheet.slot)),
    from: sheet === main ? state.fontName : state.second.name };
  $('paste').disabled = !state.font;
  say(codes.length === 1 && sheet === main ? `Copied ${hex(codes[0])}.`
    : `Copied ${codes.length} glyph${codes.length === 1 ? '' : 's'} ${runsText(runsOf(codes), font)}` +
      `${sheet === main ? '' : ` from ${state.second.name}`}.`);
}

function cutGlyphs() {
  const codes = selectedCodes(main);
  if (!codes.length) return;
  copyGlyphs(main);
  const blank = new Uint8Array(state.font.width * state.font.height);
  changeGlyphs(codes.map((code) => ({ code, after: blank })), 'cutting');
  say(`Cut ${codes.length === 1 ? hex(codes[0]) : `${codes.length} glyphs ${runsText(runsOf(codes))}`}.`);
}

// Pastes the clipboard: one glyph into every selected glyph, several into
// the codes the font holds from the chosen cell on, one a code.
function pasteGlyphs() {
  const { clipboard, font } = state;
  if (!font || !clipboard || main.cursor === null) return;
  if (clipboard.width !== font.width || clipboard.height !== font.height) {
    throw new Error(`The copied glyph is ${clipboard.width} x ${clipboard.height}, this font's ${font.width} x ${font.height}.`);
  }
  timed('vindrel-paste', () => {
    let targets;
    if (clipboard.glyphs.length === 1) {
      targets = selectedCodes(main);
    } else {
      targets = codesWithin(font, main.cursor, 0xFFFF).slice(0, clipboard.glyphs.length);
    }
    if (!targets.length) throw new Error(`The font has no code ${hex(main.cursor)} to paste into: "Add this code" adds it.`);
    const changes = targets.map((code, i) => ({ code, after: clipboard.glyphs[clipboard.glyphs.length === 1 ? 0 : i] }));
    changeGlyphs(changes, 'paste');
    if (clipboard.glyphs.length > 1) {
      main.anchor = targets[targets.length - 1];
      markSelection(main);
      showGlyph();
    }
    const short = clipboard.glyphs.length > 1 && targets.length < clipboard.glyphs.length;
    say(targets.length === 1 ? `Pasted into ${hex(targets[0])}.`
      : `Pasted ${targets.length} glyphs into ${runsText(runsOf(targets))}` +
        (short ? `; the font ends there, ${clipboard.glyphs.length - targets.length} copied glyphs left over.` : '.'));
  });
}

// Takes a step back or forth, and returns the view to where it was.
function applyStep(entry, forward) {
  if (entry.kind === 'glyphs') {
    for (const change of entry.changes) {
      putGlyph(change.code, forward ? change.after : change.before, true);
      redrawCell(main, change.code);
    }
    glyphsChanged();
  } else {
    const err = takeBytes(forward ? entry.after : entry.before);
    if (err !== NO_ERROR) throw new Error(errorText(err, state.fontName));
    state.dirty = true;
    refreshFont();
    glyphsChanged();
  }
  $('sheet').scrollTop = entry.scrollTop;
  drawVisibleRows(main);
  main.anchor = entry.anchor;
  setCursor(main, entry.code, true);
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
// `code` chosen.
function fontChanged(before, code, label) {
  const entry = makeStep('font', label, before, fontBytes(), code);
  remember(entry);
  state.dirty = true;
  refreshFont();
  $('sheet').scrollTop = entry.scrollTop;
  drawVisibleRows(main);
  selectCode(code);
  glyphsChanged();
}

function addCode() {
  const { font, dots } = state;
  const selected = main.cursor;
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
  } else if (digits === 2 && /^[0-9A-Fa-f]{3,4}$/.test(text)) {
    throw new Error(`${text.toUpperCase()} is no code of a single-byte font, whose codes are 00 to FF; ` +
      'a character goes to its code.');
  } else {
    char = point ? String.fromCodePoint(parseInt(point[1], 16)) : String.fromCodePoint(text.codePointAt(0));
    code = codeOf(char.codePointAt(0));
    if (code < 0) {
      const what = `U+${char.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
      if (state.encoding === 'raw') {
        throw new Error(`This font keeps the input's own codes, whose characters the page does not know: ` +
          `give ${char} (${what}) as its code.`);
      }
      throw new Error(`${char} (${what}) has no ${isSingle() ? 'single-byte' : 'double-byte'} ` +
        `code in ${encodingName(state.encoding)}, so no glyph of this font draws it.`);
    }
  }
  if (rowOf(main, code) < 0) {
    main.shownCodes.add(code);
    buildSheet(main);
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

// ---- the device's screen, drawn by the firmware library ----

// The fonts of the device: the page's font, and the font beside it when it
// is of the other type, as the half-width (single-byte) and full-width
// (double-byte) fonts of the pair.
function deviceFonts() {
  const fonts = { half: -1, full: -1 };
  if (!state.font) return fonts;
  fonts[isSingle() ? 'half' : 'full'] = SLOT_PAGE;
  const other = state.second ? state.second.font : null;
  if (other && isSingle(other) !== isSingle()) fonts[isSingle(other) ? 'half' : 'full'] = SLOT_SECOND;
  return fonts;
}

function deviceFontName(slot) {
  return slot === SLOT_PAGE ? state.fontName : state.second.name;
}

// The names the device's fonts go by in /device: HALF.FNT and FULL.FNT,
// as a firmware project names its arrays' fonts.
function placeDeviceFonts(fonts, folder = '/device') {
  const names = [];
  for (const [part, slot] of Object.entries(fonts)) {
    if (slot < 0) continue;
    const name = `${part.toUpperCase()}.FNT`;
    state.core.FS.writeFile(`${folder}/${name}`, fontBytes(slot));
    names.push(name);
  }
  return names;
}

// The map the converter writes for the device's fonts (vindrel-conv --map),
// made again only when their codes change.
function deviceMap(fonts) {
  const key = JSON.stringify([fonts, fonts.half >= 0 ? slotInfo(fonts.half).areas : null,
    fonts.full >= 0 ? slotInfo(fonts.full).areas : null, fonts.half >= 0 ? slotInfo(fonts.half).type : null,
    state.second ? state.second.name : '', state.fontName]);
  if (state.deviceMap && state.deviceMap.key === key) return state.deviceMap;
  clearFolder('/device');
  const names = placeDeviceFonts(fonts);
  const result = run(TOOL_CONV, '/device', ['vindrel-conv', '--map', ...names, 'device.map']);
  state.deviceMap = { key, bytes: result.status === 0 ? state.core.FS.readFile('/device/device.map') : null,
    report: printed(result, TOOL_CONV) };
  return state.deviceMap;
}

// What the fonts and the map of the device take in flash for just the
// text given: each font cut to its characters (vindrel-conv --text) and
// their map; the whole fonts and map beside.
function deviceFlash(fonts, text, map) {
  clearFolder('/device');
  const names = placeDeviceFonts(fonts);
  state.core.FS.writeFile('/device/text.txt', utf8.encode(text));
  const parts = [];
  const cut = [];
  for (const name of names) {
    const out = `text-${name}`;
    const result = run(TOOL_CONV, '/device', ['vindrel-conv', '--text', 'text.txt', '--allow-missing', name, out]);
    if (result.status !== 0) return null;
    parts.push({ name, whole: state.core.FS.stat(`/device/${name}`).size, text: state.core.FS.stat(`/device/${out}`).size });
    cut.push(out);
  }
  const result = run(TOOL_CONV, '/device', ['vindrel-conv', '--map', ...cut, 'text.map']);
  const mapText = result.status === 0 ? state.core.FS.stat('/device/text.map').size : 0;
  return { parts, map: { whole: map.bytes ? map.bytes.length : 0, text: mapText } };
}

function panelSize() {
  const [width, height] = $('device-panel').value.split('x').map(Number);
  return { width, height };
}

function scheduleDevice() {
  clearTimeout(state.timers.device);
  state.timers.device = setTimeout(() => later(() => drawDevice(true)), 150);
}

// Draws the device's text on its panel through the firmware library, one
// dot a pixel square of the canvas, as large as its box lets it; `flash`
// also works out the flash its fonts take.
function drawDevice(flash = false) {
  const canvas = $('device-preview');
  const fonts = deviceFonts();
  if (fonts.half < 0 && fonts.full < 0) {
    $('device-info').textContent = 'No font open.';
    return;
  }
  const { width, height } = panelSize();
  const depth = Number($('device-depth').value);
  const text = $('device-text').value;
  const map = deviceMap(fonts);
  const encoded = utf8.encode(text);
  const drawn = timed('vindrel-device', () => {
    const reply = withBytes(encoded, (textAt) => withBytes(map.bytes || new Uint8Array(0), (mapAt) =>
      state.core.UTF8ToString(state.core._web_device(textAt, encoded.length, width, height, fonts.half,
        fonts.full, mapAt, map.bytes ? map.bytes.length : 0))));
    const result = JSON.parse(reply);
    const at = state.core._web_screen();
    const dots = state.core.HEAPU8.subarray(at, at + width * height);
    const room = canvas.parentElement.clientWidth - 8;
    const scale = Math.max(1, Math.min(3, Math.floor(room / width)));
    if (canvas.width !== width * scale || canvas.height !== height * scale) {
      canvas.width = width * scale;
      canvas.height = height * scale;
      canvas.style.width = `${canvas.width}px`;
      canvas.style.height = `${canvas.height}px`;
    }
    // A mono panel: dark dots on a pale one; a colour panel: ink on white.
    const ink = depth === 1 ? [16, 24, 32] : [24, 40, 120];
    const paper = depth === 1 ? [206, 218, 200] : [255, 255, 255];
    const context = canvas.getContext('2d');
    const image = context.createImageData(canvas.width, canvas.height);
    const data = image.data;
    for (let y = 0; y < canvas.height; y++) {
      const rowAt = Math.floor(y / scale) * width;
      for (let x = 0; x < canvas.width; x++) {
        const colour = dots[rowAt + Math.floor(x / scale)] ? ink : paper;
        const p = (y * canvas.width + x) * 4;
        data[p] = colour[0];
        data[p + 1] = colour[1];
        data[p + 2] = colour[2];
        data[p + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
    canvas.dataset.scale = String(scale);
    return result;
  });
  canvas.dataset.characters = String(drawn.characters);
  canvas.dataset.missing = String(drawn.missing);
  canvas.setAttribute('aria-label', `"${text}" on a ${width} x ${height} screen: ${drawn.characters} characters` +
    (drawn.missing ? `, ${drawn.missing} drawn as the firmware's box` : ''));
  const lines = [];
  const used = [fonts.half >= 0 ? `half-width ${deviceFontName(fonts.half)}` : '',
    fonts.full >= 0 ? `full-width ${deviceFontName(fonts.full)}` : ''].filter(Boolean).join(', ');
  if (drawn.result < 0) {
    lines.push(`The firmware library refuses the fonts: ${drawn.error}.`);
  } else {
    lines.push(`${drawn.characters} characters in ${drawn.lines} line${drawn.lines === 1 ? '' : 's'}` +
      (drawn.missing ? `, ${drawn.missing} of them missing (the firmware's box)` : '') +
      (drawn.cut ? '; the rest does not fit the screen' : '') + `; fonts: ${used}.`);
  }
  if (!map.bytes) lines.push(`No map: ${inPageWords(map.report, OPENING_NAMES)}`);
  lines.push(`Frame buffer: ${(width * height * depth) / 8} bytes of RAM at ${depth} bit${depth === 1 ? '' : 's'} a dot.`);
  if (flash && text) {
    const figures = deviceFlash(fonts, text, map);
    if (figures) {
      const total = figures.parts.reduce((sum, p) => sum + p.text, 0) + figures.map.text;
      const whole = figures.parts.reduce((sum, p) => sum + p.whole, 0) + figures.map.whole;
      lines.push(`Flash for this text: ${total} bytes (${figures.parts.map((p) => `${p.name} ${p.text}`).join(', ')}, ` +
        `map ${figures.map.text}); the whole fonts and map: ${whole} bytes.`);
      $('device-info').dataset.flash = String(total);
    }
  }
  $('device-info').textContent = lines.join('\n');
}

// ---- merge, check, save ----

// The codes of the merge field: codes and ranges, CODE or CODE-CODE, apart
// by commas or spaces; each as the merge takes it.
function mergeItems(text) {
  return text.split(/[\s,]+/).filter(Boolean);
}

// [start, end] of a merge item in hexadecimal, or null for one the merge
// is to judge itself.
function itemRange(item) {
  const match = /^([0-9A-Fa-f]{1,4})(?:-([0-9A-Fa-f]{1,4}))?$/.exec(item);
  if (!match) return null;
  const start = parseInt(match[1], 16);
  const end = match[2] === undefined ? start : parseInt(match[2], 16);
  return start <= end ? [start, end] : null;
}

function runText([start, end]) {
  const a = start.toString(16).toUpperCase().padStart(start > 0xFF ? 4 : 2, '0');
  const b = end.toString(16).toUpperCase().padStart(end > 0xFF ? 4 : 2, '0');
  return start === end ? a : `${a}-${b}`;
}

// Copies `items` (the merge's codes and ranges) from the merge's source
// into the page's font, with the merge itself, a run of it an item (or, to
// skip the codes the source lacks, a run of the codes it has); one step to
// undo. Tells it in the page's words, the merge's listing behind More.
function mergeFrom(source, items, skip) {
  if (!state.font) throw new Error('Open a font to merge into first.');
  if (!source) throw new Error('Open the font to copy glyphs from beside this one (Beside), or choose it in the Merge menu.');
  if (!items.length) throw new Error('Give the codes to copy, as CODE, CODE-CODE or a list of them: 8140-817E, 8180-81FC.');
  // The source's file in /page, beside the page's font of the same name.
  const sourceFile = source.name === state.fontName ? `from-${source.name}` : source.name;
  const sourceName = source.name;
  const known = source.second && state.second;
  const double = known && !isSingle(state.second.font);
  const runs = [];
  const lacking = [];
  for (const item of items) {
    const range = itemRange(item);
    // What the source lacks is told of codes of its own type; the merge
    // judges the rest.
    if (!range || !known || double !== range[0] > 0xFF) {
      runs.push({ item, range });
      continue;
    }
    const has = [];
    const lacks = [];
    for (let code = range[0]; code <= range[1]; code++) (state.core._web_has(SLOT_SECOND, code) ? has : lacks).push(code);
    lacking.push(...lacks);
    if (!skip || !lacks.length) runs.push({ item, range, lacks });
    else for (const r of runsOf(has)) runs.push({ item: runText(r), range: r, lacks: [] });
  }
  const before = fontBytes();
  placeFont();
  state.core.FS.writeFile(`/page/${sourceFile}`, source.bytes);
  const listings = [];
  let copied = 0;
  const done = [];
  for (const r of runs) {
    const result = run(TOOL_MERGE, '/page', ['vindrel', sourceFile, state.fontName, r.item]);
    const listing = printed(result, TOOL_MERGE);
    listings.push(listing);
    if (result.status !== 0) {
      mergeFailed(r, listing, listings, sourceName, source.second);
      return false;
    }
    if (r.range) copied += r.range[1] - r.range[0] + 1;
    if (r.range) done.push(r.range);
  }
  const err = takeBytes(state.core.FS.readFile(`/page/${state.fontName}`));
  if (err !== NO_ERROR) throw new Error(errorText(err, state.fontName));
  fontChanged(before, main.cursor ?? firstCode(), `the merge of ${items.join(', ')} from ${sourceName}`);
  const skipped = skip && lacking.length ? `; skipped ${lacking.length} code${lacking.length === 1 ? '' : 's'} ` +
    `${sourceName} lacks (${runsText(runsOf(lacking))})` : '';
  const what = done.length ? `${copied} glyph${copied === 1 ? '' : 's'} ${runsText(done.map((r) => r), state.font)}`
    : `${items.join(', ')}`;
  say(`Copied ${what} from ${sourceName}${skipped}.`, listings.join('\n'));
  return true;
}

// A merge that failed: the merge's report, and, where the source lacks a
// code of the range, which code it is.
function mergeFailed(r, listing, listings, sourceName, known) {
  const lines = [];
  if (known && r.lacks && r.lacks.length) {
    lines.push(`Nothing was merged: ${sourceName} has no glyph ${hexOf(r.lacks[0], state.second.font)}` +
      (r.lacks.length > 1 ? ` (nor ${r.lacks.length - 1} more codes of ${r.item}: ` +
        `${runsText(runsOf(r.lacks), state.second.font)})` : ` of ${r.item}`) +
      '. Tick "skip the codes the source lacks" to copy the others.');
  } else if (!known && /Font_id is not/.test(listing)) {
    lines.push(listing);
    lines.push(`${sourceName} is not a FONTX2 font: open it with Beside, which converts it with the Conversion ` +
      'settings, and merge from there.');
    say(lines.join('\n'), listings.join('\n'));
    return;
  }
  lines.push(listing);
  say(lines.join('\n'), listings.join('\n'));
}

function merge() {
  const codes = $('merge-codes').value.trim();
  if (codes === '') throw new Error('Give the codes to copy in the codes field, as CODE, CODE-CODE or a list of them.');
  timed('vindrel-merge', () => mergeFrom(state.mergeSource, mergeItems(codes), $('merge-skip').checked));
}

// The glyphs selected beside copied into the font at their codes, by the
// merge, the codes the second font lacks left out.
function copyAcross() {
  if (!state.second) throw new Error('Open a font beside this one first (Beside).');
  const codes = selectedCodes(beside);
  if (!codes.length) throw new Error('Select the glyphs to copy in the second font first.');
  const source = { name: state.second.name, bytes: fontBytes(SLOT_SECOND), second: true };
  timed('vindrel-merge', () => mergeFrom(source, runsOf(codes).map(runText), true));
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
  return codesWithin(state.font, 0, 0xFFFF);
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
    fitSheet(main);
    fitSheet(beside);
    sizeEditor();
  });
}

// Whether the zoom can go further up: the sheet's dots below the largest
// its width takes at a glyph a row, the editor's below 48 pixels.
function zoomLimits() {
  const g = main.geometry;
  if (!g) return { up: false, down: false };
  return { up: g.scale < g.largest, down: state.zoom > -ZOOM_STEPS };
}

function showZoom() {
  const limits = zoomLimits();
  $('zoom-in').setAttribute('aria-disabled', limits.up ? 'false' : 'true');
  $('zoom-out').setAttribute('aria-disabled', limits.down ? 'false' : 'true');
}

function zoomBy(change) {
  if (!state.font) return;
  const limits = zoomLimits();
  if ((change > 0 && !limits.up) || (change < 0 && !limits.down)) {
    const g = main.geometry;
    say(change > 0 ? `The zoom is at its largest: ${g.columns} glyph${g.columns === 1 ? '' : 's'} a row at ` +
      `${g.scale} pixels a dot.` : 'The zoom is at its smallest.');
    showZoom();
    return;
  }
  state.zoom += change;
  buildSheet(main);
  if (main.cursor !== null) setCursor(main, main.cursor, true);
  sizeEditor();
  const g = main.geometry;
  say(`Zoom: ${g.columns} glyph${g.columns === 1 ? '' : 's'} a row at ${g.scale} pixel${g.scale === 1 ? '' : 's'} a dot` +
    `${zoomLimits().up ? '' : ', the largest'}.`);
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

// A file input that opens its file with `action`, emptied after, so that
// choosing the same file again opens it again.
function onFile(id, action) {
  $(id).addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) step(() => action(file)).then(() => { event.target.value = ''; });
  });
}

function wireOpening() {
  onFile('font-file', openFile);
  onFile('second-file', (file) => openSecond(file, false));
  onFile('merge-file', (file) => openSecond(file, true));
  // A font dropped anywhere on the page opens; on the second font's sheet,
  // beside the first.
  const drop = $('drop');
  const over = (event) => {
    if (!event.dataTransfer || ![...event.dataTransfer.types].includes('Files')) return;
    event.preventDefault();
    document.body.classList.add('dropping');
  };
  window.addEventListener('dragenter', over);
  window.addEventListener('dragover', over);
  window.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dropping');
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    drop.classList.remove('over');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    const target = event.target instanceof Element ? event.target : null;
    const toSecond = state.font && target && target.closest('#second-panel');
    step(() => (toSecond ? openSecond(file, false) : openFile(file)));
  });
  onClick('new-font', newFont);
  $('empty-new').addEventListener('click', () => {
    $('new-font-panel').open = true;
    $('new-width').focus();
  });
  onClick('merge', merge);
  onClick('copy-across', copyAcross);
  onClick('second-close', closeSecond);
  onClick('check', check);
  for (const extension of Object.keys(SAVES)) onClick(`save-${extension}`, () => save(extension));
  for (const format of Object.keys(LIBRARY_SAVES)) onClick(`save-${format}`, () => saveForLibrary(format));
  $('font-name').addEventListener('change', () => step(renameFont));
  // A menu that needs a font stays shut without one; an open menu shuts
  // when another opens, when a button in it has done its work and at a
  // press outside it.
  document.addEventListener('pointerdown', (event) => {
    for (const menu of document.querySelectorAll('details.pop[open]')) {
      if (!menu.contains(event.target)) menu.open = false;
    }
  });
  for (const menu of document.querySelectorAll('details.pop')) {
    menu.querySelector('.pop-body').addEventListener('click', (event) => {
      if (event.target.closest('button')) menu.open = false;
    });
    menu.addEventListener('toggle', () => {
      if (menu.open && menu.getAttribute('aria-disabled') === 'true') menu.open = false;
      if (!menu.open) return;
      for (const other of document.querySelectorAll('details.pop')) if (other !== menu) other.open = false;
    });
  }
  onClick('conversion', () => openConversion(''));
  onClick('convert-again', convertInput);
  onClick('convert-close', () => $('convert-dialog').close());
  for (const id of ['size', 'type', 'encoding', 'codes', 'pixel-size', 'offset', 'face']) {
    $(id).addEventListener('input', () => { if ($('convert-dialog').open) scheduleSample(); });
    $(id).addEventListener('change', () => { if ($('convert-dialog').open) scheduleSample(); });
  }
}

// A sheet's cells: a press chooses one, Shift with it extends the range to
// it, a drag selects the cells it passes; the keys move, select and act.
function wireSheet(sheet) {
  const element = $(sheet.id);
  element.addEventListener('scroll', () => drawVisibleRows(sheet), { passive: true });
  const cellAt = (event) => {
    const under = document.elementFromPoint(event.clientX, event.clientY);
    const cell = under && under.closest ? under.closest('.cell') : null;
    return cell && element.contains(cell) ? cell.code : null;
  };
  element.addEventListener('pointerdown', (event) => {
    const cell = event.target.closest('.cell');
    if (!cell || event.button !== 0) return;
    // A finger scrolls the sheet: its tap chooses a cell when it is let go,
    // unless the browser took it for a scroll (pointercancel).
    if (event.pointerType === 'touch') {
      sheet.drag = { moved: false, shift: event.shiftKey, touch: cell.code };
      return;
    }
    event.preventDefault();
    element.focus();
    sheet.drag = { moved: false, shift: event.shiftKey };
    element.setPointerCapture(event.pointerId);
    setCursor(sheet, cell.code, event.shiftKey, true);
  });
  element.addEventListener('pointermove', (event) => {
    if (!sheet.drag || sheet.drag.touch !== undefined) return;
    const code = cellAt(event);
    if (code === null || code === sheet.cursor) return;
    sheet.drag.moved = true;
    setCursor(sheet, code, true, true);
  });
  const end = (event) => {
    const { drag } = sheet;
    if (!drag) return;
    sheet.drag = null;
    if (drag.touch !== undefined) {
      if (event.type !== 'pointerup') return;
      setCursor(sheet, drag.touch, drag.shift, true);
    }
    step(() => {
      const count = selectedCodes(sheet).length;
      if (count > 1) say(`Selected ${count} glyphs ${runsText(runsOf(selectedCodes(sheet)), fontOf(sheet))}.`);
      if (sheet === main && NARROW.matches && !drag.moved && !drag.shift) showView('editor');
    });
  };
  element.addEventListener('pointerup', end);
  element.addEventListener('pointercancel', end);
  element.addEventListener('lostpointercapture', end);
  element.addEventListener('keydown', (event) => {
    const font = fontOf(sheet);
    if (!font) return;
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
      PageUp: [0, -8], PageDown: [0, 8] };
    const codes = () => codesWithin(font, 0, 0xFFFF);
    if (moves[event.key]) {
      event.preventDefault();
      const [columns, rowsDown] = moves[event.key];
      step(() => setCursor(sheet, movedCode(sheet, columns, rowsDown), event.shiftKey));
    } else if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      const all = codes();
      if (all.length) step(() => setCursor(sheet, event.key === 'Home' ? all[0] : all[all.length - 1], event.shiftKey));
    } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      step(() => selectAll(sheet));
    } else if (sheet === main && (event.key === 'Delete' || event.key === 'Backspace')) {
      event.preventDefault();
      step(() => transformSelection('clearing', (dots) => dots.map(() => 0)));
    } else if (sheet === main && event.key === 'Enter') {
      event.preventDefault();
      if (NARROW.matches) showView('editor');
      $('editor').focus();
    }
  });
}

// The keys of the editor beside the arrows and the space bar: the tools,
// the glyph's changes and the way to the next glyph and back to the sheet.
const EDITOR_KEYS = {
  p: () => setTool('pencil'), l: () => setTool('line'), r: () => setTool('rect'), R: () => setTool('rect-filled'),
  f: () => setTool('fill'), s: () => setTool('select'),
  h: () => transformSelection('flipping across', (d) => flipped(d, true)),
  v: () => transformSelection('flipping down', (d) => flipped(d, false)),
  i: () => transformSelection('inverting', inverted), t: () => transformSelection('rotating', rotated),
  b: () => transformSelection('bold', emboldened),
  Delete: () => transformSelection('clearing', (d) => d.map(() => 0)),
  '[': () => nextGlyph(-1), ']': () => nextGlyph(1), PageUp: () => nextGlyph(-1), PageDown: () => nextGlyph(1),
};

function nextGlyph(by) {
  if (!state.font || main.cursor === null) return;
  selectCode(neighbourCode(state.font, main.cursor, by));
}

function backToSheet() {
  if (NARROW.matches) showView('sheet');
  $('sheet').focus();
}

function wireEditor() {
  const editor = $('editor');
  editor.addEventListener('pointerdown', (event) => {
    const dot = event.target.closest('.dot');
    if (!dot || !state.dots) return;
    event.preventDefault();
    editor.focus();
    state.cursor = { row: Number(dot.dataset.row), col: Number(dot.dataset.col) };
    editor.setPointerCapture(event.pointerId);
    startStroke({ ...state.cursor });
    showCursor();
  });
  editor.addEventListener('pointermove', (event) => {
    if (!state.painting) return;
    const at = dotAt(event);
    if (at) strokeTo(at);
  });
  const end = () => {
    if (!state.painting && state.tool !== 'fill') return;
    endStroke();
    finished();
  };
  editor.addEventListener('pointerup', end);
  editor.addEventListener('pointercancel', end);
  editor.addEventListener('lostpointercapture', () => { if (state.painting) end(); });
  editor.addEventListener('keydown', (event) => {
    const { font, cursor } = state;
    if (!font) return;
    const moves = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
    const shifts = { ArrowLeft: [-1, 0, 'shifting left'], ArrowRight: [1, 0, 'shifting right'],
      ArrowUp: [0, -1, 'shifting up'], ArrowDown: [0, 1, 'shifting down'] };
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (moves[event.key] && event.shiftKey) {
      event.preventDefault();
      const [dx, dy, label] = shifts[event.key];
      step(() => transformSelection(label, (d) => shifted(d, dx, dy)));
    } else if (moves[event.key]) {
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
    } else if (event.key === 'Escape') {
      event.preventDefault();
      step(backToSheet);
    } else if (EDITOR_KEYS[event.key] || (event.key === 'Backspace' && EDITOR_KEYS.Delete)) {
      event.preventDefault();
      step(EDITOR_KEYS[event.key] || EDITOR_KEYS.Delete);
    }
  });

  for (const tool of TOOLS) onClick(`tool-${tool}`, () => setTool(tool));
  onClick('prev-glyph', () => nextGlyph(-1));
  onClick('next-glyph', () => nextGlyph(1));
  onClick('shift-up', () => transformSelection('shifting up', (d) => shifted(d, 0, -1)));
  onClick('shift-down', () => transformSelection('shifting down', (d) => shifted(d, 0, 1)));
  onClick('shift-left', () => transformSelection('shifting left', (d) => shifted(d, -1, 0)));
  onClick('shift-right', () => transformSelection('shifting right', (d) => shifted(d, 1, 0)));
  onClick('flip-h', () => transformSelection('flipping across', (d) => flipped(d, true)));
  onClick('flip-v', () => transformSelection('flipping down', (d) => flipped(d, false)));
  onClick('invert', () => transformSelection('inverting', inverted));
  onClick('rotate', () => transformSelection('rotating', rotated));
  onClick('bold', () => transformSelection('bold', emboldened));
  onClick('clear', () => transformSelection('clearing', (d) => d.map(() => 0)));
  onClick('copy', () => copyGlyphs(main));
  onClick('cut', cutGlyphs);
  onClick('paste', pasteGlyphs);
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
  // The sheets' cells and the editor's dots sized anew whenever their room
  // changes: a resize, a turn of the phone, the report opening.
  new ResizeObserver(() => fitSheet(main)).observe($('sheet'));
  new ResizeObserver(() => fitSheet(beside)).observe($('second-sheet'));
  new ResizeObserver(() => sizeEditor()).observe($('editor-column'));
  $('preview-text').addEventListener('input', () => {
    $('preview-text').dataset.typed = '1';
    drawPreview();
  });
  $('preview-scale').addEventListener('change', drawPreview);
  $('device-text').addEventListener('input', scheduleDevice);
  for (const id of ['device-panel', 'device-depth']) $(id).addEventListener('change', () => step(() => drawDevice(true)));
  $('sheet-chars').addEventListener('change', () => step(() => {
    for (const sheet of [main, beside]) {
      buildSheet(sheet);
      if (sheet.cursor !== null) setCursor(sheet, sheet.cursor, true);
    }
  }));
  onClick('goto-button', gotoCode);
  $('goto').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') step(gotoCode);
  });
}

// The keys of the whole page: Ctrl+S saves FONTX2 anywhere; the glyph keys
// (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, Ctrl+Y) act on glyphs only in the sheets
// and the editor, and are the browser's own everywhere else.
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
    if (!target || !target.closest('#sheet, #editor, #second-sheet')) return;
    const inSecond = target.closest('#second-sheet') !== null;
    const actions = inSecond ? { c: () => copyGlyphs(beside) }
      : { z: event.shiftKey ? redo : undo, y: redo, c: () => copyGlyphs(main), x: cutGlyphs, v: pasteGlyphs };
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

async function startPage() {
  document.body.dataset.busy = '1';
  wireOpening();
  wireSheet(main);
  wireSheet(beside);
  wireEditor();
  wireView();
  wireKeys();
  setTool('pencil');
  showFontControls();
  try {
    await startCore();
    say('Ready: open a font or drop it anywhere, or make a new one.');
    document.body.dataset.ready = '1';
  } catch (e) {
    say(`The core could not be loaded: ${e instanceof Error ? e.message : e}`);
  }
  showGlyph();
  finished();
}

startPage();
