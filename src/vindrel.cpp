// Reports, usage and the ordering of code areas.
#include "vindrel.h"

#include <cstdio>
#include <utility>

#include "common.h"

namespace {

// Prints the banner, usage and failure reports on standard output and sorts an area table in
// place. print_error() takes its message from error_message(), which brings the closing newline.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/vindrel.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

const char WORK_FILE[] = "~vindrel.$t$";

void print_banner() {
  std::printf("%s Rev.%s Copyright (C) the vindrel project\n\n",
              prog_name.c_str(), prog_rev.c_str());
}

void print_usage() {
  std::printf("Usage : %s fontfille1 fontfile2 code[-code]\n", prog_name.c_str());
}

void print_error(int line, FontError code, const char* text) {
  std::printf("%s Rev.%s : %05d : %s", prog_name.c_str(), prog_rev.c_str(), line,
              error_message(code, text).c_str());
}

std::string error_message(FontError code, const char* text) {
  return font_error_text(code, FontErrorText::REPORT, text);
}

// argc counts the program's name too, hence 4.
int chk_arg(int argc, char** /*argv*/) { return argc == 4 ? 0 : -1; }

void sort_area(AreaTable& table) {
  int count = table.area_count;
  for (int i = 0; i < count - 1; ++i) {
    // Each pass carries the smallest start code left down to place i: 30, 10, 20 becomes 10, 30,
    // 20, then 10, 20, 30.
    for (int j = count - 1; j > i; --j) {
      // Strictly less, so that equal start codes never change places.
      if (table.areas[j].start_code < table.areas[j - 1].start_code) {
        std::swap(table.areas[j], table.areas[j - 1]);
        std::swap(table.glyph_index[j], table.glyph_index[j - 1]);
      }
    }
  }
}
