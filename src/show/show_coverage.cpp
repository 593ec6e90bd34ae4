// vindrel-show --coverage: the characters of a text that fonts cannot draw.
//
// A font can draw a character when code page 932 gives it a code, the font
// holds that code (a single-byte font 00-FF, a double-byte one the codes of
// its areas), and the code's glyph has a dot set; a space (U+0020, U+00A0,
// U+3000) may be blank, and the characters that lay a text out (tab,
// vertical tab, form feed, U+2028 and U+2029) are drawn by none and lack
// nothing. With a pair, single-byte codes are the half-width font's
// and double-byte codes the full-width font's. The JIS side of a pair of
// look-alikes (text/lookalikes.h), which has no code of its own, is drawn
// by the glyph of code page 932's: it is covered, and its line tells so
// ("drawn as U+FF5E at 8160"), or tells what that code lacks ("as U+FF5E,
// 8160 not in F.FNT").
#include "show/show_coverage.h"

#include <cstdio>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

#include "common.h"
#include "font.h"
#include "platform/files.h"
#include "show/show_text.h"
#include "show/vindrel_show.h"
#include "text/escape.h"
#include "text/text_codes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/show/show_coverage.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// Every failure of the tool ends 1, a character that cannot be drawn too:
// the lines on standard error tell a broken check from a missing glyph.
constexpr int STATUS_MISSING = 1, STATUS_FAILED = 1;

// An open font whose header and table are read.
struct CoverFont {
  const char* path = nullptr;
  std::FILE* file = nullptr;
  FontHeader header{};
  AreaTable table{};
  bool double_byte() const { return header.font_type == FONT_TYPE_DOUBLE; }
};

// Why a font cannot be read, as the table of texts gives it; a font that
// cannot be opened with the system's reason.
std::string reason_of(FontError error) {
  return font_error_text(error, FontErrorText::REASON, last_system_error());
}

// Reports a failure of `what` (names, escaped here) on standard error and
// gives the status.
int failed(const std::string& what, const std::string& reason) {
  std::fprintf(stderr, "%s: %s: %s\n", prog_name.c_str(), one_line(what).c_str(),
               one_line(reason).c_str());
  return STATUS_FAILED;
}

// Opens the font at `path` and reads its header and table. Returns false
// with the reason in `error` when it cannot.
bool open_cover_font(const char* path, CoverFont& font, std::string& error) {
  font.path = path;
  font.file = open_font(path);
  FontError got = font.file == nullptr ? ERR_OPEN : get_font_header(font.file, font.header);
  if (got == ERR_NONE && font.double_byte()) got = get_font_table(font.file, font.table);
  if (got != ERR_NONE) error = reason_of(got);
  return got == ERR_NONE;
}

// Sets `lack` to why `font` cannot draw the glyph of `code`, "" when it
// can. Returns false when the glyph cannot be read, the reason in `error`.
bool get_lack(CoverFont& font, std::uint16_t code, bool space, std::string& lack,
              std::string& error) {
  const std::string path = one_line(font.path);
  lack.clear();
  const bool double_code = code > 0xFF;
  if (double_code != font.double_byte()) {
    lack = code_text(code, code > 0xFF) + " not in " + path +
           (font.double_byte() ? ", a double-byte font" : ", a single-byte font");
    return true;
  }
  std::vector<unsigned char> glyph(font.header.glyph_size > 0 ? font.header.glyph_size : 1);
  FontError got = get_font_glyph(font.file, glyph.data(), code, font.header, font.table);
  if (got == ERR_CODE_MISSING) {
    lack = code_text(code, code > 0xFF) + " not in " + path;
    return true;
  }
  if (got != ERR_NONE) {
    error = reason_of(got);
    return false;
  }
  bool blank = true;
  for (std::size_t i = 0; i < font.header.glyph_size; ++i) blank = blank && glyph[i] == 0;
  if (blank && !space) lack = code_text(code, code > 0xFF) + " blank in " + path;
  return true;
}

// Whether a text's character `code_point` is none a font draws, but lays
// the text out: tab, vertical tab, form feed, and the line and paragraph
// separators (CR and LF end lines and are no characters).
bool is_not_drawn(std::uint32_t code_point) {
  return code_point == 0x09 || code_point == 0x0B || code_point == 0x0C || code_point == 0x2028 ||
         code_point == 0x2029;
}

// Whether `code_point` is a space, whose glyph may be blank: the space, the
// no-break space and the ideographic space.
bool is_space(std::uint32_t code_point) {
  return code_point == 0x20 || code_point == 0xA0 || code_point == 0x3000;
}

// Opens the fonts named by `paths`, one for each of `fonts`, and checks that
// a pair comes half-width first. Gives 0, or the status of the failure it
// reports.
int open_cover_fonts(char** paths, std::vector<CoverFont>& fonts) {
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    std::string error;
    if (!open_cover_font(paths[i], fonts[i], error)) return failed(paths[i], error);
  }
  if (fonts.size() == 2 && (fonts[0].double_byte() || !fonts[1].double_byte()))
    return failed(std::string(paths[0]) + " " + paths[1],
                  "give the single-byte (half-width) font, then the double-byte one");
  return 0;
}

// What a character's line says ("" none), and whether it is missing.
struct Lack {
  std::string line;
  bool missing = false;
};

// The line of a character drawn by the code of its look-alike
// `lookalike`, `code`: that it is drawn so, or, before `lack`'s line, what
// it is drawn as.
void tell_lookalike(std::uint32_t lookalike, std::uint16_t code, Lack& lack) {
  char as[32];
  std::snprintf(as, sizeof as, "U+%04X", lookalike);
  lack.line = lack.missing ? "as " + std::string(as) + ", " + lack.line
                           : "drawn as " + std::string(as) + " at " + code_text(code, code > 0xFF);
}

// A text held against the fonts, a character at a time: what each character
// lacks, found the first time it stands; the places of those that lack a
// glyph, told once the whole text is known to be UTF-8. A glyph that cannot
// be read stops the search, and is told after the text is read.
struct Coverage {
  explicit Coverage(std::vector<CoverFont>& held) : fonts(held) {}
  std::vector<CoverFont>& fonts;
  std::unordered_map<std::uint32_t, Lack> lacks;
  TextCharList listed;  // the characters of a line, in text order
  std::uint64_t missing = 0;
  std::string glyph_failure;
  const CoverFont* failed_font = nullptr;
  // A character of the basic plane that is drawn, with nothing to tell, is
  // marked the first time it stands; the loop of the reading counts it
  // after that and passes over it.
  std::vector<unsigned char> drawn = std::vector<unsigned char>(0x10000);
};

// Sets `lack` to what the fonts of `coverage` lack to draw `code_point`.
// Returns false when a glyph cannot be read, which is kept in `coverage`.
bool find_lack(Coverage& coverage, std::uint32_t code_point, Lack& lack) {
  std::uint16_t code = 0;
  std::uint32_t lookalike = 0;
  lack = {"no code in code page 932", true};
  if (!get_cp932_draw_code(code_point, code, lookalike)) return true;
  CoverFont& font = coverage.fonts.size() == 2 && code > 0xFF ? coverage.fonts[1]
                                                              : coverage.fonts[0];
  std::string error;
  if (!get_lack(font, code, is_space(code_point), lack.line, error)) {
    coverage.glyph_failure = "the glyph of " + code_text(code, code > 0xFF) + ": " + error;
    coverage.failed_font = &font;
    return false;
  }
  lack.missing = !lack.line.empty();
  if (lookalike != 0) tell_lookalike(lookalike, code, lack);
  return true;
}

// Finds what the text's character `c`, which the reading's loop did not
// pass over, lacks, if that is not known yet.
void take_char(Coverage& coverage, const TextChar& c) {
  if (coverage.failed_font != nullptr || is_not_drawn(c.code_point)) return;
  auto found = coverage.lacks.find(c.code_point);
  if (found == coverage.lacks.end()) {
    Lack lack;
    if (!find_lack(coverage, c.code_point, lack)) return;
    found = coverage.lacks.emplace(c.code_point, lack).first;
  }
  if (!found->second.line.empty()) {
    add_text_char(coverage.listed, c);
  } else if (c.code_point <= 0xFFFF) {
    coverage.drawn[c.code_point] = 1;
  }
  coverage.missing += found->second.missing;
}

// Reads the text at `path` against the fonts of `coverage`, counting its
// characters in `count`. Returns false when it cannot be read or is not
// UTF-8, with the reason in `error`; a glyph that cannot be read is kept in
// `coverage`.
bool read_text(const char* path, Coverage& coverage, std::uint64_t& count, std::string& error) {
  // A character found drawn before is counted and passed over in the loop
  // of the reading.
  auto known = [&count, drawn_at = coverage.drawn.data()](std::uint32_t code_point) {
    if (code_point > 0xFFFF || drawn_at[code_point] == 0) return false;
    ++count;
    return true;
  };
  // The rest through a call of its own, which keeps that loop small.
  const std::function<bool(const TextChar&)> take = [&coverage, &count](const TextChar& c) {
    ++count;
    take_char(coverage, c);
    return true;
  };
  return read_text_chars(path, known, take, error);
}

// Prints a line for each character of the text named `text_name` that
// has something to tell, in text order.
void print_lacks(const std::string& text_name, Coverage& coverage) {
  get_text_chars(coverage.listed, [&](const TextChar& c) {
    if (chk_output_lost()) return;  // the rest would be lost as well
    std::printf("%s:%lld:%lld: '%s' U+%04X: %s\n", text_name.c_str(),
                static_cast<long long>(c.line), static_cast<long long>(c.column),
                utf8_of(c.code_point).c_str(), c.code_point,
                coverage.lacks[c.code_point].line.c_str());
  });
}

// Prints the summary line of a text of `count` characters and gives the
// status.
int print_summary(const std::string& text_name, const Coverage& coverage, std::uint64_t count) {
  if (coverage.missing == 0) {
    std::printf("%s: all %llu characters drawn\n", text_name.c_str(),
                static_cast<unsigned long long>(count));
    return 0;
  }
  std::printf("%s: %llu of %llu characters missing\n", text_name.c_str(),
              static_cast<unsigned long long>(coverage.missing),
              static_cast<unsigned long long>(count));
  return STATUS_MISSING;
}

}  // namespace

int show_coverage(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::printf("Usage : %s --coverage fontfile [fontfile] textfile\n", prog_name.c_str());
    return STATUS_FAILED;
  }
  const char* text_path = argv[argc - 1];
  const std::string text_name = one_line(text_path);
  std::vector<CoverFont> fonts(argc == 5 ? 2 : 1);
  int status = open_cover_fonts(argv + 2, fonts);
  Coverage coverage(fonts);
  std::uint64_t count = 0;  // the characters of the text
  std::string error;
  if (status == 0 && !read_text(text_path, coverage, count, error))
    status = failed(text_path, error);
  if (status == 0) print_lacks(text_name, coverage);
  if (status == 0 && coverage.failed_font != nullptr)
    status = failed(coverage.failed_font->path, coverage.glyph_failure);
  for (CoverFont& font : fonts)
    if (font.file != nullptr) close_file(font.file);
  return status != 0 ? status : print_summary(text_name, coverage, count);
}
