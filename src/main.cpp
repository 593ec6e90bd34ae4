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
#include "platform.h"
#include "vindrel.h"

namespace {

const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

FontHeader header1, header2, header_out;
AreaTable table1, table2, table_out;

std::FILE* font1 = nullptr;
std::FILE* font2 = nullptr;
std::FILE* work = nullptr;

// Stream buffers large enough that the glyph walk makes few system calls.
constexpr std::size_t STREAM_BUFFER_SIZE = 1 << 16;
char font1_buffer[STREAM_BUFFER_SIZE];
char font2_buffer[STREAM_BUFFER_SIZE];
char work_buffer[STREAM_BUFFER_SIZE];

// Gives a new stream its buffer. The seek to the start, where the stream
// already is, tells the C library the file offset, so that the position
// checks of the glyph walk need no system call; it is only a hint.
std::FILE* buffered(std::FILE* file, char (&buffer)[STREAM_BUFFER_SIZE]) {
  if (file != nullptr) {
    std::setvbuf(file, buffer, _IOFBF, STREAM_BUFFER_SIZE);
    static_cast<void>(std::fseek(file, 0, SEEK_SET));
  }
  return file;
}

void close_files() {
  if (font1 != nullptr) std::fclose(font1);
  if (font2 != nullptr) std::fclose(font2);
  if (work != nullptr) std::fclose(work);
  font1 = font2 = work = nullptr;
}

// Reports a failure, closes every open file and gives the exit status.
int fail(int line, FontError code, const char* text) {
  print_error(line, code, text);
  close_files();
  return EXIT_FAILURE;
}

}  // namespace

int vindrel_main(int argc, char** argv) {
  get_prog_name(prog_name, argc > 0 && argv[0] != nullptr ? argv[0] : "");
  get_revision(prog_rev, REVISION_KEYWORD);
  print_banner();
  if (chk_arg(argc, argv) != 0) {
    print_usage();
    return EXIT_FAILURE;
  }

  // Check both fonts and list them side by side.
  font1 = buffered(open_font(argv[1]), font1_buffer);
  if (font1 == nullptr) return fail(__LINE__, ERR_OPEN, argv[1]);
  font2 = buffered(open_font(argv[2]), font2_buffer);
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
    if (get_font_table(font1, table1) != ERR_NONE)
      return fail(__LINE__, ERR_READ, argv[1]);
    if (get_font_table(font2, table2) != ERR_NONE)
      return fail(__LINE__, ERR_READ, argv[2]);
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

  work = buffered(open_work_file(WORK_FILE, font1, font2), work_buffer);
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
                        table1, table2, table_out);
  if (err != ERR_NONE) return fail(__LINE__, err, WORK_FILE);

  // The merged font is whole on the disk, with the second font's permissions,
  // before it takes the second font's place.
  if (!copy_permissions(font2, work) || !sync_file(work))
    return fail(__LINE__, ERR_WRITE, WORK_FILE);
  std::fclose(font1);
  std::fclose(font2);
  font1 = font2 = nullptr;
  int closed = std::fclose(work);
  work = nullptr;
  if (closed != 0) return fail(__LINE__, ERR_WRITE, WORK_FILE);
  if (replace_font(WORK_FILE, argv[2]) != ERR_NONE)
    return fail(__LINE__, ERR_WRITE, argv[2]);
  return EXIT_SUCCESS;
}

#ifndef VINDREL_NO_MAIN
int main(int argc, char** argv) { return vindrel_main(argc, argv); }
#endif
