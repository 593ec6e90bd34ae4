// vindrel-conv [options] INPUT OUTPUT: makes a FONTX2 font, a BDF font,
// yaff text, a glyph sheet or C source from any font a reader of the
// table in input/readers.h claims.
//
// A failure is one line on standard error, "vindrel-conv: " and the reason,
// with exit status 1; a completed run ends with a one-line summary there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common.h"
#include "conv/conv.h"
#include "conv/model/conv_codes.h"
#include "conv/model/conv_font.h"
#include "conv/conv_map.h"
#include "conv/conv_options.h"
#include "conv/conv_pair.h"
#include "conv/conv_plan.h"
#include "conv/conv_render.h"
#include "conv/conv_text.h"
#include "conv/input/source.h"
#include "conv/output/writers.h"
#include "platform/files.h"
#include "escape.h"

namespace {

const char REVISION_KEYWORD[] = "$Revision: 1.1 $";
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_main.cpp 1.1 $";

// Reports a failure and gives the exit status.
int fail(const std::string& reason);

// Tells of something the run did that the user should know.
void warn(const std::string& what);

// ": " and `codes` (ascending) as runs, "U+4E02-4E04, U+4E0F" for code
// points (`unicode`), "8140-8142" for other codes: every one when `all`,
// else the first few runs and how many codes more.
std::string code_runs(const std::vector<std::uint32_t>& codes, bool unicode, bool all);

// What the summary says of the cell beyond its size: the grid of an
// outline font that set it (`grid` not 0), or the cell a bitmap font's ink
// grew `placement`'s to from `width` x `height`, and why; else nothing.
std::string get_cell_note(int grid, const InkFit& fit, const Placement& placement, int width,
                          int height);

// Tells what the run did that the user may not expect, a line each: what
// reading the input left out or guessed at, an outline font's grid that
// the em `em` is off, the glyphs left out (warn_left_out()) and the output
// codes of those clipped, ascending; the input's at `path`. Gives how many
// were left out.
int warn_of_run(const ConvOptions& options, const std::string& path, const SourceInfo& info,
                const CodePlan& plan, int em, const std::vector<std::uint32_t>& clipped);

// Tells of the input's glyphs the output cannot hold, a line for each
// reason with their codes as code_runs() gives them (the input's as code
// points when `unicode`), and gives how many there are.
int warn_left_out(const CodePlan& plan, bool unicode, bool all);

// Prints the summary line of a completed run: the output's glyphs, its
// blank ones, its areas, its bytes, the codes missing and the glyphs
// clipped; then an outline font's em (`em` not 0), `cell_note` and the
// glyphs left out (`left_out` not 0).
void print_summary(const ConvOptions& options, const CodePlan& plan, const ConvFont& font,
                   long long written, int clipped, int em, const std::string& cell_note,
                   int left_out);

// What the plan is asked for, as the command line asks it of its output.
PlanAsk make_plan_ask(const ConvOptions& options);

// What the writer is given of the command line, for OUTPUT.
OutputJob make_output_job(const ConvOptions& options);

// --test-font: sets the type in `ask` (--type's, else single-byte for a
// cell under three quarters as wide as it is tall) and its codes (--codes
// and --text, else 00-FF or every cell of JIS rows 1-94), and gives the
// source that draws them.
std::unique_ptr<Source> open_test_font(const ConvOptions& options, PlanAsk& ask);

// --text: adds the codes of the text's characters to ask.codes and lists
// those of no code on standard error. Returns false and fills in `error`
// when the text cannot be read, or when characters have no code and
// --allow-missing is not given, or no code is left.
bool add_text(const ConvOptions& options, PlanAsk& ask, std::string& error);

// Prints the summary line of a map written.
void print_map_summary(const ConvOptions& options, const ConvMap& map);

// --map: writes the map of the codes the font or the pair holds, for
// firmware, and gives the exit status.
int write_map(const ConvOptions& options);

// Why a conversion made no glyph: none for the codes asked for, or none
// with a code in the output's encoding and type.
std::string no_glyph_reason(const PlanAsk& ask, const CodePlan& plan);

// The run; see vindrel_conv_main().
int convert(int argc, char** argv);

// An input read, planned and rendered, and what the run tells of it once
// the output is written.
struct Rendered {
  std::string path;  // empty: none (the full-width font of no pair)
  SourceInfo info;
  ConvFont font;
  CodePlan plan;
  int em = 0;                            // an outline font's em, else 0
  std::string cell_note;                 // what the summary says of the cell
  std::vector<std::uint32_t> clipped;    // the output codes of glyphs clipped
  bool cp932 = false;    // a font of characters of codes through code page 932
  std::string no_glyph;  // why the font has no glyph, where it has none
};

// Reads the input at `path` (or makes the test font), plans its codes for
// `ask` and renders its glyphs into `out`, telling in out.no_glyph why
// none was made where none was. Returns false and fills in `error` with the
// report of a failure.
bool render_input(const ConvOptions& options, const std::string& path, PlanAsk ask,
                  Rendered& out, std::string& error);

// Sets `error` to the report of `status` for the input at `path`; false.
bool failed(const Status& status, const std::string& path, std::string& error);

}  // namespace

int vindrel_conv_main(int argc, char** argv) {
  // Memory runs out only on an input that asks for far more than any font
  // needs; the output being written is then removed by its writer.
  try {
    return convert(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}

namespace {

int convert(int argc, char** argv) {
  get_prog_name(prog_name, argc > 0 && argv[0] != nullptr ? argv[0] : "");
  get_revision(prog_rev, REVISION_KEYWORD);
  guard_process_output();
  ConvOptions parsed;
  std::string error;
  if (!chk_conv_options(argc, argv, parsed, error)) return fail(error);
  // The command line stands as read; what the run adds to it goes into the
  // plan's ask.
  const ConvOptions& options = parsed;
  if (options.help) {
    std::fputs(conv_usage(prog_name).c_str(), stdout);
    return EXIT_SUCCESS;
  }
  if (options.version) {
    std::printf("%s Rev.%s\n", prog_name.c_str(), prog_rev.c_str());
    return EXIT_SUCCESS;
  }

  if (options.map) return write_map(options);

  // The codes of the characters of a text join those of --codes.
  PlanAsk ask = make_plan_ask(options);
  if (!options.text.empty() && !add_text(options, ask, error)) return fail(error);

  // The input, or the two fonts of a pair joined into one; either font of
  // a pair may lack every code asked for, not both.
  const bool pair = !options.full.empty();
  Rendered rendered, full;
  if (!render_input(options, options.input, ask, rendered, error)) return fail(error);
  if (pair) {
    if (!render_input(options, options.full, ask, full, error)) return fail(error);
    if (rendered.font.codes.empty() && full.font.codes.empty())
      return fail(options.input + ": " + rendered.no_glyph);
    ConvFont joined;
    if (!join_conv_fonts(rendered.font, full.font, joined, error)) return fail(error);
    rendered.font = std::move(joined);
    rendered.cp932 = rendered.cp932 || full.cp932;
  } else if (rendered.font.codes.empty()) {
    return fail(options.input + ": " + rendered.no_glyph);
  }
  ConvFont& font = rendered.font;
  if (options.writer->characters && rendered.cp932) add_lookalike_glyphs(font);

  OutputJob job = make_output_job(options);
  job.font = &font;
  job.plan = &rendered.plan;
  long long written = 0;
  if (!options.writer->write(job, written, error)) return fail(error);
  // What the reading and the plan did, font by font.
  int left_out = 0, clipped = 0;
  for (const Rendered* part : {&rendered, &full}) {
    if (part->path.empty()) continue;
    left_out += warn_of_run(options, part->path, part->info, part->plan, part->em, part->clipped);
    clipped += static_cast<int>(part->clipped.size());
  }
  print_summary(options, rendered.plan, font, written, clipped, std::max(rendered.em, full.em),
                rendered.cell_note + full.cell_note, left_out);
  return EXIT_SUCCESS;
}

bool render_input(const ConvOptions& options, const std::string& path, PlanAsk ask,
                  Rendered& out, std::string& error) {
  // The input, the cell, and which of its glyphs become which codes.
  Status status;
  std::unique_ptr<Source> source = options.test_font
                                       ? open_test_font(options, ask)
                                       : open_source(path, options.face, status);
  if (source == nullptr) return failed(status, path, error);
  const SourceInfo info = source->info();
  // An outline font drawn on a grid converts at its grid without --size,
  // its em the grid's.
  const bool at_grid = info.scalable && info.grid > 0 && options.cell_height == 0;
  int width = 0, height = 0;
  if (!chk_cell(at_grid ? info.grid : options.cell_width,
                at_grid ? info.grid : options.cell_height, info, width, height, status))
    return failed(status, path, error);
  const int pixel_size = options.pixel_size == 0 && at_grid ? info.grid : options.pixel_size;
  // A font of characters made of codes through code page 932 holds the
  // glyph of a look-alike asked for by its JIS side.
  out.cp932 = options.writer->characters && is_cp932_source(info) &&
              get_output_encoding(ask) == Encoding::UNICODE;
  if (out.cp932 && !ask.codes.empty()) add_lookalike_codes(ask.codes);
  // A subset asks the input for the codes it may use, not for all it holds.
  std::vector<std::uint32_t> wanted;
  CodePlan& plan = out.plan;
  if (!plan_codes(ask, info,
                  get_wanted_input_codes(ask, info, wanted) ? source->codes_of(wanted)
                                                            : source->codes(),
                  plan, error)) {
    error = path + ": " + error;
    return false;
  }

  // Every planned glyph rendered and placed in the cell at the size
  // set_render_size() sets (an outline font's em fills a double-byte cell
  // where its glyphs allow), a bitmap font's cell as wide as its widest glyph.
  RenderSize size;
  if (!set_render_size(*source, plan, pixel_size, width, height, size, status))
    return failed(status, path, error);
  if (options.cell_width == 0 && !info.cell_stands)
    if (int widest = get_widest_advance(*source, plan); widest > 0) width = widest;
  Placement placement{width, height, size.baseline, plan.double_byte, options.offset_x,
                      options.offset_y};
  // A bitmap font's cell of its own holds its glyphs' ink (a cell that
  // stands holds it already).
  InkFit fit;
  RenderedGlyphs rendered;
  if (!info.scalable && !info.cell_stands && options.cell_width == 0 &&
      !fit_bitmap_cell(*source, plan, placement, fit, rendered, status))
    return failed(status, path, error);
  out.cell_note = get_cell_note(at_grid ? info.grid : 0, fit, placement, width, height);
  width = placement.cell_width;
  height = placement.cell_height;
  ConvFont& font = out.font;
  font = new_conv_font(width, height, plan.double_byte,
                       options.name_given ? options.name : info.family);
  font.ascent = std::clamp(placement.ascent + options.offset_y, 0, height);
  font.charset_registry = plan.charset_registry;
  font.charset_encoding = plan.charset_encoding;
  if (!render_glyphs(*source, plan, placement, rendered, font, out.clipped, status))
    return failed(status, path, error);
  source.reset();
  if (font.codes.empty()) out.no_glyph = no_glyph_reason(ask, plan);
  // A font of characters has no code areas.
  if (!options.writer->characters && !font.codes.empty()) set_conv_areas(font, plan.areas);
  out.path = path;
  out.info = info;
  out.em = size.em;
  return true;
}

bool failed(const Status& status, const std::string& path, std::string& error) {
  error = status.report(path);
  return false;
}

// The helpers stand below the driver.

int write_map(const ConvOptions& options) {
  ConvMap map;
  std::string error;
  if (!make_conv_map(options.input, options.full, options.keep_blank, map, error))
    return fail(error);
  OutputJob job = make_output_job(options);
  job.map = &map;
  long long written = 0;
  if (!options.writer->write(job, written, error)) return fail(error);
  print_map_summary(options, map);
  return EXIT_SUCCESS;
}

std::string no_glyph_reason(const PlanAsk& ask, const CodePlan& plan) {
  if (!ask.codes.empty())
    return "the input has no glyph for the codes asked for; --codes or --encoding can ask for "
           "others";
  if (plan.out_of_space > 0)
    return std::string("no glyph of the input has a code in this encoding; try ") +
           (plan.double_byte ? "--type single" : "--type double");
  return "no glyph of the input has a code in this encoding; try --encoding raw or unicode";
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", prog_name.c_str(), one_line(reason).c_str());
  return EXIT_FAILURE;
}

PlanAsk make_plan_ask(const ConvOptions& options) {
  PlanAsk ask;
  ask.output = options.writer->codes;
  ask.encoding = options.encoding;
  ask.encoding_given = options.encoding_given;
  ask.type = options.type;
  ask.codes = options.codes;
  return ask;
}

OutputJob make_output_job(const ConvOptions& options) {
  OutputJob job;
  job.output = options.output;
  job.settings = options.settings;
  return job;
}

std::unique_ptr<Source> open_test_font(const ConvOptions& options, PlanAsk& ask) {
  if (ask.type == CodeType::DEFAULT)
    ask.type = is_half_width(options.cell_width, options.cell_height) ? CodeType::SINGLE
                                                                      : CodeType::DOUBLE;
  const bool double_byte = ask.type == CodeType::DOUBLE;
  if (ask.codes.empty()) {
    if (double_byte)
      get_jis_grid(ask.codes);
    else
      ask.codes.push_back({0x00, 0xFF});
  }
  std::vector<std::uint32_t> codes;
  for (const CodeRange& range : ask.codes)
    for (std::uint32_t code = range.start_code; code <= range.end_code; ++code)
      if (double_byte ? code > 0xFF && is_sjis_lead(static_cast<unsigned char>(code >> 8)) &&
                            is_sjis_trail(static_cast<unsigned char>(code & 0xFF))
                      : code <= 0xFF)
        codes.push_back(code);
  // Ranges of --codes may overlap: each code once, ascending.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return open_test_font_source(options.cell_width, options.cell_height, std::move(codes));
}

bool add_text(const ConvOptions& options, PlanAsk& ask, std::string& error) {
  TextCharList missing;
  const Encoding encoding = get_output_encoding(ask);
  const bool had_codes = !ask.codes.empty();
  if (!add_text_codes(options.text, encoding, ask.codes, missing, error)) {
    error = options.text + ": " + error;
    return false;
  }
  const std::string none =
      encoding == Encoding::UNICODE ? "no code below U+10000" : "no code in code page 932";
  get_text_chars(missing, [&](const TextChar& c) {
    char where[96];
    std::snprintf(where, sizeof where, ":%lld:%lld: '%s' U+%04X: ",
                  static_cast<long long>(c.line), static_cast<long long>(c.column),
                  utf8_of(c.code_point).c_str(), c.code_point);
    std::fprintf(stderr, "%s: %s\n", prog_name.c_str(),
                 one_line(options.text + where + none).c_str());
  });
  if (missing.count > 0 && !options.allow_missing) {
    error = options.text + ": " + std::to_string(missing.count) +
            (missing.count == 1 ? " character has " : " characters have ") + none +
            "; --allow-missing makes the font without them";
    return false;
  }
  if (!had_codes && ask.codes.empty()) {
    error = options.text + ": no character with a code";
    return false;
  }
  return true;
}

void warn(const std::string& what) {
  std::fprintf(stderr, "%s: warning: %s\n", prog_name.c_str(), one_line(what).c_str());
}

void print_map_summary(const ConvOptions& options, const ConvMap& map) {
  // The map's own size, what it takes in flash, whatever form OUTPUT has.
  // And the single-byte codes of blank glyphs, left out or, with
  // --keep-blank, kept.
  std::fprintf(stderr,
               "%s: %s: %zu characters, a map of %zu bytes, %d codes of no character, "
               "%d of a character mapped already, %d blank %s\n",
               prog_name.c_str(), one_line(options.output).c_str(), map.entries.size(),
               encode_conv_map(map.entries).size(), map.no_character, map.mapped_already,
               map.blank, map.keep_blank ? "kept" : "left out");
}

std::string get_cell_note(int grid, const InkFit& fit, const Placement& placement, int width,
                          int height) {
  if (fit.grown)
    return ", cell " + std::to_string(placement.cell_width) + " x " +
           std::to_string(placement.cell_height) + " (" + std::to_string(width) + " x " +
           std::to_string(height) + " would clip " + std::to_string(fit.clipped) +
           (fit.clipped == 1 ? " glyph)" : " glyphs)");
  return grid > 0 ? ", drawn on a grid of " + std::to_string(grid) + " dots" : "";
}

int warn_of_run(const ConvOptions& options, const std::string& path, const SourceInfo& info,
                const CodePlan& plan, int em, const std::vector<std::uint32_t>& clipped) {
  if (!info.warning.ok()) warn(info.warning.report(path));
  for (const Status& more : info.more_warnings) warn(more.report(path));
  if (info.grid > 0 && em % info.grid != 0)
    warn("the font is drawn on a grid of " + std::to_string(info.grid) + " dots, and at an em of " +
         std::to_string(em) + " some of its rows and columns double or drop; an em of a multiple " +
         "of " + std::to_string(info.grid) + " (--size or --pixel-size) keeps every dot");
  const int left_out = warn_left_out(plan, info.unicode, options.verbose);
  if (!clipped.empty())
    warn(std::to_string(clipped.size()) + (clipped.size() == 1 ? " glyph" : " glyphs") +
         " clipped at the cell's edges" +
         code_runs(clipped, plan.encoding == Encoding::UNICODE, options.verbose) +
         "; --pixel-size or --offset can fit them");
  return left_out;
}

std::string code_runs(const std::vector<std::uint32_t>& codes, bool unicode, bool all) {
  constexpr int FEW = 3;  // runs shown without --verbose
  auto hex = [&](std::uint32_t code, bool first) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%0*X", first && unicode ? "U+" : "",
                  unicode ? 4 : code <= 0xFF ? 2 : 4, code);
    return std::string(text);
  };
  std::string out;
  std::size_t at = 0;
  for (int runs = 0; at < codes.size() && (all || runs < FEW); ++runs) {
    std::size_t end = at + 1;
    while (end < codes.size() && codes[end] == codes[end - 1] + 1) ++end;
    out += (runs == 0 ? ": " : ", ") + hex(codes[at], true);
    if (end - at > 1) out += "-" + hex(codes[end - 1], false);
    at = end;
  }
  if (at < codes.size()) {
    // "(36,912 more)": the count in groups of three digits.
    std::string more = std::to_string(codes.size() - at);
    for (int i = static_cast<int>(more.size()) - 3; i > 0; i -= 3) more.insert(i, ",");
    out += ", ... (" + more + " more)";
  }
  return out;
}

int warn_left_out(const CodePlan& plan, bool unicode, bool all) {
  auto glyphs = [](int n) { return std::to_string(n) + (n == 1 ? " glyph" : " glyphs"); };
  const bool out_unicode = plan.encoding == Encoding::UNICODE;
  if (plan.no_code > 0)
    warn(glyphs(plan.no_code) + " left out: " +
         (plan.encoding == Encoding::SJIS
              ? "their codes have no Shift-JIS code (code page 932)"
              : "their codes name no character") +
         code_runs(plan.no_code_list, unicode, all) + "; --encoding raw keeps the input's codes");
  if (plan.shared_code > 0)
    warn(glyphs(plan.shared_code) +
         " left out: each shares its code in this encoding with a glyph of a lower code, which "
         "is kept" +
         code_runs(plan.shared_list, unicode, all) + "; --encoding raw keeps the input's codes");
  if (plan.beyond_16_bits > 0)
    warn(std::to_string(plan.beyond_16_bits) +
         " codes above FFFF left out: FONTX2 codes have 16 bits" +
         code_runs(plan.beyond_list, out_unicode, all));
  // A font of many glyphs of either type is one of a pair, a half-width and
  // a full-width font.
  const std::string pair =
      "the input has many glyphs of either type, and a FONTX2 font is of one";
  const std::string codes = code_runs(plan.out_of_space_list, unicode, all);
  if (plan.out_of_space > 0 && plan.many_of_both)
    warn(glyphs(plan.out_of_space) +
         (plan.double_byte ? " of single-byte codes left out: " : " of codes above FF left out: ") +
         pair + codes +
         (plan.double_byte ? "; --type single makes the half-width font of the pair"
                           : "; --type double makes the full-width font of the pair") +
         " (--map --header HALF FULL maps the two)");
  else if (plan.out_of_space > 0)
    warn(glyphs(plan.out_of_space) +
         (plan.double_byte ? " of single-byte codes left out: a double-byte font of Shift-JIS "
                             "codes holds the double-byte ones" +
                                 codes + "; --type single makes a font of them"
                           : " of codes above FF left out: a single-byte font holds 00-FF" +
                                 codes + "; --type double keeps them"));
  return plan.no_code + plan.shared_code + plan.beyond_16_bits + plan.out_of_space;
}

void print_summary(const ConvOptions& options, const CodePlan& plan, const ConvFont& font,
                   long long written, int clipped, int em, const std::string& cell_note,
                   int left_out) {
  // An output of the FONTX2 form holds every code of its areas, blank where
  // no glyph was found; another (BDF) holds its glyphs and nothing else.
  std::size_t glyphs = font.codes.size(), blank = 0, areas = 0;
  if (options.writer->fontx2_form) {
    glyphs = get_fontx2_codes(font).size();
    blank = glyphs - font.codes.size();
    areas = font.areas.size();
  }
  int missing = 0;
  for (std::uint32_t code : plan.counted)
    if (get_conv_glyph(font, code) == nullptr) ++missing;
  std::string tail;  // what only some runs have, after the fields every run has
  if (em > 0) tail += ", em " + std::to_string(em);
  tail += cell_note;
  if (left_out > 0)
    tail += ", " + std::to_string(left_out) + (left_out == 1 ? " glyph" : " glyphs") + " left out";
  std::fprintf(stderr,
               "%s: %s: %zu glyphs, %zu blank, %zu areas, %lld bytes, %d codes missing, "
               "%d clipped%s\n",
               prog_name.c_str(), one_line(options.output).c_str(), glyphs, blank, areas, written,
               missing, clipped, tail.c_str());
}

}  // namespace
