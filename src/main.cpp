// vindrel FONT1 FONT2 CODE[-CODE]: copies the glyphs of the given codes from
// the FONTX2 font FONT1 into FONT2, adding the codes FONT2 lacks to its code
// areas, and replaces FONT2 with the result.
//
// Every failure is one report line whose number is the source line of the
// reporting call below, so the checks stand here in the order they run.
#include <cstdio>
#include <cstdlib>

#include "common.h"
#include "font.h"
#include "merge_files.h"
#include "platform/files.h"
#include "vindrel.h"

namespace {

const char REVISION_KEYWORD[] = "$Revision: 1.1 $";
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/main.cpp 1.1 $";

FontHeader header1, header2, header_out;
AreaTable table1, table2, table_out;

// The open files, and why a step of the replace failed (reported by number).
std::FILE *font1 = nullptr, *font2 = nullptr, *work = nullptr;
std::string replace_error;

// Closes every open file and releases the run's locks.
void close_files();

// Reports a failure, closes every open file and gives the exit status.
int fail(int line, FontError code, const char* text);

}  // namespace

int vindrel_main(int argc, char** argv) {
  get_prog_name(prog_name, argc > 0 && argv[0] != nullptr ? argv[0] : "");
  get_revision(prog_rev, REVISION_KEYWORD);
  guard_process_output();
  print_banner();
  if (chk_arg(argc, argv) != 0) {
    print_usage();
    return EXIT_FAILURE;
  }

  // Check both fonts and list them side by side.
  font1 = open_font(argv[1], HEADER_STREAM_BUFFER_SIZE);
  if (font1 == nullptr) return fail(__LINE__, ERR_OPEN, argv[1]);
  font2 = open_second_font(argv[2], replace_error);
  if (font2 == nullptr) return fail(__LINE__, ERR_OPEN, argv[2]);
  FontError err = get_font_header(font1, header1);
  if (err != ERR_NONE) return fail(__LINE__, err, argv[1]);
  err = get_font_header(font2, header2);
  if (err != ERR_NONE) return fail(__LINE__, err, argv[2]);
  if (header1.font_type != header2.font_type)
    return fail(__LINE__, ERR_TYPE_DIFF, "");
  if (header1.x_size != header2.x_size || header1.y_size != header2.y_size)
    return fail(__LINE__, ERR_SIZE_DIFF, "");
  if (header1.x_size > MAX_FONT_SIZE || header1.y_size > MAX_FONT_SIZE)
    return fail(__LINE__, ERR_SIZE_OVER, "");

  std::printf("Font1\t\t\t\tFont2\n");
  std::printf("Fontname:[%8s]\t\tFontname:[%8s]\n", header1.font_name,
              header2.font_name);
  std::printf("X size\t:[%02d]\t\t\tX size\t:[%02d]\n", header1.x_size,
              header2.x_size);
  std::printf("Y size\t:[%02d]\t\t\tY size\t:[%02d]\n", header1.y_size,
              header2.y_size);
  // The type words are Shift-JIS: half-width and full-width.
  if (header1.font_type == FONT_TYPE_SINGLE) {
    std::printf("Type\t:[\x94\xBC\x8A\x70]\t\t\tType\t:[\x94\xBC\x8A\x70]\n");
  } else {
    std::printf("Type\t:[\x91\x53\x8A\x70]\t\t\tType\t:[\x91\x53\x8A\x70]\n");
    err = get_font_table(font1, table1);
    if (err != ERR_NONE) return fail(__LINE__, err, argv[1]);
    err = get_font_table(font2, table2);
    if (err != ERR_NONE) return fail(__LINE__, err, argv[2]);
    sort_area(table2);
    std::printf("Area No\t:[%03d]\t\t\tArea No\t:[%03d]\n", table1.area_count,
                table2.area_count);
  }

  // Merge into the work file, then put it in the place of the second font.
  CodeRange merge_code{};
  err = chk_merge_code(header1, table1, argv[3], merge_code);
  if (err != ERR_NONE) return fail(__LINE__, err, argv[3]);
  std::printf("merge_code.start_code=[%04x]\n", merge_code.start_code);
  std::printf("merge_code.end_code=[%04x]\n", merge_code.end_code);

  work = open_work_file(WORK_FILE, font1, font2, replace_error);
  if (work == nullptr) return fail(__LINE__, ERR_OPEN, WORK_FILE);
  header_out = header1;
  if (header1.font_type == FONT_TYPE_DOUBLE) {
    table_out = table2;
    err = add_code_range(merge_code, table_out);
    if (err != ERR_NONE) return fail(__LINE__, err, "");
  }
  err = wrt_font_header(work, header_out);
  if (err != ERR_NONE) return fail(__LINE__, err, WORK_FILE);
  if (header1.font_type == FONT_TYPE_DOUBLE) {
    err = wrt_font_table(work, table_out);
    if (err != ERR_NONE) return fail(__LINE__, err, WORK_FILE);
  }
  err = wrt_font_glyphs(font1, font2, work, merge_code, header1, header2,
                        table1, table2, table_out, is_terminal(stdout));
  if (err != ERR_NONE) return fail(__LINE__, err, WORK_FILE);

  // The merged font is whole on the disk, with the second font's owner and
  // permissions, before it takes the second font's place.
  if (!finish_work_file(work, font2, replace_error))
    return fail(__LINE__, ERR_WRITE, WORK_FILE);
  close_file(font1);
  close_file(font2);
  font1 = font2 = nullptr;
  int closed = close_file(work);
  work = nullptr;
  if (closed != 0) return fail(__LINE__, ERR_WRITE, WORK_FILE);
  if (!replace_second_font(WORK_FILE, replace_error))
    return fail(__LINE__, ERR_WRITE, argv[2]);
  close_files();
  return EXIT_SUCCESS;
}

// The helpers stand below the driver, so that editing them moves no report.
namespace {

void close_files() {
  if (font1 != nullptr) close_file(font1);
  if (font2 != nullptr) close_file(font2);
  if (work != nullptr) close_file(work);
  font1 = font2 = work = nullptr;
  release_locks();
}

int fail(int line, FontError code, const char* text) {
  print_error(line, code, text);
  close_files();
  return EXIT_FAILURE;
}

}  // namespace
