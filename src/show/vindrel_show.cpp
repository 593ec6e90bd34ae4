// vindrel-show [--yaff] FONT [CODE[-CODE]]: prints a FONTX2 font's header, its code
// areas and each code's glyph: '#' (with --yaff '@', as in yaff text) a set dot, '.' a clear.
// vindrel-show --check FONT... | --check --pair HALF FULL: checks fonts.
// vindrel-show --coverage FONT [FONT] TEXT: the characters the fonts cannot draw.
//
// Failures are reported as by vindrel: one line whose number is the source line of
// the reporting call below, and status 1; output lost is one line on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "show/show_check.h"
#include "common.h"
#include "font.h"
#include "platform/files.h"
#include "show/vindrel_show.h"

namespace {

const char REVISION_KEYWORD[] = "$Revision: 1.1 $";
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/show/vindrel_show.cpp 1.1 $";

// Room for the largest glyph a header can describe (255 x 255 dots).
constexpr int SHOW_BUFFER_SIZE = 32 * 255;

FontHeader header;
AreaTable table;
std::FILE* font = nullptr;

// Reports a failure, closes the font and gives the exit status.
int fail(int line, FontError code, const char* text);

// Prints the usage lines and gives the exit status.
int usage();

// Prints a glyph as rows of `set` and '.'.
void print_glyph(const unsigned char* glyph, char set);

// --check, --coverage: whether argv[1] names such a mode; `status` its run's.
bool run_mode(int argc, char** argv, int& status);

// The modes and the view, whose output vindrel_show_main() then checks; in
// the namespace still, so that no report line moves.
int show_run(int argc, char** argv) {
  get_prog_name(prog_name, argc > 0 && argv[0] != nullptr ? argv[0] : "");
  get_revision(prog_rev, REVISION_KEYWORD);
  if (int status = 0; argc > 1 && run_mode(argc, argv, status)) return status;
  const bool yaff = argc > 1 && std::strcmp(argv[1], "--yaff") == 0;  // pastes into yaff text
  if (yaff) --argc, ++argv;
  if (argc != 2 && argc != 3) return usage();

  font = open_font(argv[1]);
  if (font == nullptr) return fail(__LINE__, ERR_OPEN, argv[1]);
  FontError err = get_font_header(font, header);
  if (err != ERR_NONE) return fail(__LINE__, err, argv[1]);
  bool double_byte = header.font_type == FONT_TYPE_DOUBLE;
  if (double_byte) err = get_font_table(font, table);
  if (err != ERR_NONE) return fail(__LINE__, err, argv[1]);

  std::printf("Font name : %s\n", escape_controls(header.font_name).c_str());
  std::printf("Size      : %d x %d dots, %d bytes a glyph\n", header.x_size,
              header.y_size, header.glyph_size);
  std::printf("Type      : %s\n", double_byte ? "double-byte" : "single-byte");
  if (double_byte) {
    std::printf("Areas     : %d\n", table.area_count);
    for (int i = 0; i < table.area_count; ++i)
      std::printf("  %04x-%04x  %5d glyphs\n", table.areas[i].start_code,
                  table.areas[i].end_code, table.glyph_index[i].glyph_count);
  }
  if (argc == 2) {
    close_file(font);
    return EXIT_SUCCESS;
  }

  CodeRange range{};
  err = chk_merge_code(header, table, argv[2], range);
  if (err != ERR_NONE) return fail(__LINE__, err, argv[2]);
  unsigned char glyph[SHOW_BUFFER_SIZE];
  for (std::uint32_t code = range.start_code; code <= range.end_code; ++code) {
    err = get_font_glyph(font, glyph, static_cast<std::uint16_t>(code), header,
                         table);
    if (err != ERR_NONE) return fail(__LINE__, err, argv[1]);
    std::printf(double_byte ? "\n%04x\n" : "\n%02x\n", code);
    print_glyph(glyph, yaff ? '@' : '#');
    if (chk_output_lost()) break;  // no glyph more into a full disk or a closed pipe
  }
  close_file(font);
  return EXIT_SUCCESS;
}

}  // namespace

// The headers the run needs besides are included here, below main, with the
// helpers: an include above would move every report.
#include <new>

#include "show/show_coverage.h"
#include "escape.h"

namespace {

// The view's failure report, for standard error should standard output not
// take it.
std::string failure_report;

// Why standard output failed a write, once it has.
std::string output_error;

// Flushes standard output and gives the run's `status`. When the output was
// lost (a write failed, or standard output was closed), says so in a line on
// standard error, after the view's failure report, and gives 1 for a run
// that had succeeded.
int end_output(int status);

}  // namespace

int vindrel_show_main(int argc, char** argv) {
  guard_process_output();
  std::clearerr(stdout);  // the browser page runs it again and again in one process
  failure_report.clear();
  output_error.clear();
  int status = EXIT_FAILURE;
  // Memory runs out only on a text far larger than any that fonts draw.
  try {
    status = show_run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", prog_name.c_str());
    return EXIT_FAILURE;
  }
  return end_output(status);
}

bool chk_output_lost() {
  if (!std::ferror(stdout)) return false;
  if (output_error.empty()) output_error = last_system_error();
  return true;
}

// The helpers stand below main, so that editing them moves no report.
namespace {

// --check: a line per problem and per note, then "FONT: ok" or status 1.
int check_fonts(int argc, char** argv);

bool run_mode(int argc, char** argv, int& status) {
  if (std::strcmp(argv[1], "--check") == 0)
    status = check_fonts(argc, argv);
  else if (std::strcmp(argv[1], "--coverage") == 0)
    status = show_coverage(argc, argv);
  else
    return false;
  return true;
}

int fail(int line, FontError code, const char* text) {
  // A name or an argument with a line end in it stays in its one line.
  const std::string name = one_line(text);
  print_error(line, code, name.c_str());
  char number[16];
  std::snprintf(number, sizeof number, "%05d", line);
  failure_report = prog_name + " Rev." + prog_rev + " : " + number + " : " +
                   error_message(code, name.c_str());
  if (font != nullptr) close_file(font);
  font = nullptr;
  return EXIT_FAILURE;
}

int end_output(int status) {
  std::string reason = "it is closed";
  if (!standard_output_was_closed()) {
    std::fflush(stdout);
    if (!chk_output_lost()) return status;
    reason = output_error;
  }
  // A report of the view that standard output did not take is not lost.
  if (!failure_report.empty()) std::fputs(failure_report.c_str(), stderr);
  std::fprintf(stderr, "%s: standard output: write error: %s\n", prog_name.c_str(),
               one_line(reason).c_str());
  return status == EXIT_SUCCESS ? EXIT_FAILURE : status;
}

int usage() {
  std::printf("Usage : %s [--yaff] fontfile [code[-code]]\n"
              "        %s --check fontfile... | --check --pair half full\n",
              prog_name.c_str(), prog_name.c_str());
  return EXIT_FAILURE;
}

void print_glyph(const unsigned char* glyph, char set) {
  int row_bytes = row_bytes_of(header.x_size);
  for (int y = 0; y < header.y_size; ++y) {
    for (int x = 0; x < header.x_size; ++x)
      std::putchar(get_glyph_dot(glyph, row_bytes, x, y) ? set : '.');
    std::putchar('\n');
  }
}

int check_fonts(int argc, char** argv) {
  bool pair = argc > 2 && std::strcmp(argv[2], "--pair") == 0;
  int first = pair ? 3 : 2;
  if (argc <= first || (pair && argc != 5)) {
    std::printf("Usage : %s --check fontfile... | --check --pair half full\n", prog_name.c_str());
    return EXIT_FAILURE;
  }
  bool sound = true;
  std::vector<FileCheck> checks;
  for (int i = first; i < argc; ++i) {
    checks.push_back(chk_font_file(argv[i]));
    const std::string name = one_line(argv[i]);
    for (const std::string& problem : checks.back().problems)
      std::printf("%s: %s\n", name.c_str(), problem.c_str());
    for (const std::string& note : checks.back().notes)
      std::printf("%s: note: %s\n", name.c_str(), note.c_str());
    if (checks.back().problems.empty()) std::printf("%s: ok\n", name.c_str());
    sound = sound && checks.back().problems.empty();
    if (chk_output_lost()) return EXIT_FAILURE;  // the fonts left are checked for no one
  }
  if (pair) {
    std::vector<std::string> problems = chk_font_pair(checks[0], checks[1]);
    const std::string names = one_line(argv[3]) + " " + one_line(argv[4]);
    for (const std::string& problem : problems)
      std::printf("%s: %s\n", names.c_str(), problem.c_str());
    // Fonts that cannot be read are no pair, whatever their sizes say.
    if (!checks[0].read || !checks[1].read)
      std::printf("%s: not checked as a pair: a font cannot be read\n", names.c_str());
    else if (problems.empty())
      std::printf("%s: a pair\n", names.c_str());
    sound = sound && problems.empty() && checks[0].read && checks[1].read;
  }
  return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
