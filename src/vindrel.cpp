// Reports, usage and the ordering of code areas.
#include "vindrel.h"

#include <cstdio>
#include <cstring>

#include "common.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/vindrel.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

const char WORK_FILE[] = "~vindrel.$t$";

namespace {

// Indexed by FontError; each text holds exactly one "%s".
const char* const MESSAGES[] = {
    "No Error detected.%s\n",
    "Font file[%s] open error !!\n",
    "Font file[%s] read error !!\n",
    "Font file[%s] write error !!\n",
    "Font file[%s] seek error !!\n",
    "Font_id is not 'FONTX2' in font file[%s].\n",
    "Font type is not same.%s\n",
    "Font size is not same.%s\n",
    "Font size is over MAX size.%s\n",
    "Code format error !! [%s]\n",
    "Code is not exist in Font file.[%s]\n",
    "Code area is over MAX areas.%s\n",
    "Font type is unknown in font file[%s].\n",
    "Code area is broken in font file[%s].\n",
};
static_assert(sizeof MESSAGES / sizeof MESSAGES[0] == FONT_ERROR_COUNT,
              "one message for each result code");

}  // namespace

void print_banner() {
  std::printf("%s Rev.%s Copyright (C) the vindrel project\n\n",
              prog_name.c_str(), prog_rev.c_str());
}

void print_usage() {
  std::printf("Usage : %s fontfille1 fontfile2 code[-code]\n", prog_name.c_str());
}

void print_error(int line, FontError code, const char* text) {
  std::printf("%s Rev.%s : %05d : %s", prog_name.c_str(), prog_rev.c_str(), line,
              error_message(code, one_line(text).c_str()).c_str());
}

std::string error_message(FontError code, const char* text) {
  const char* message = MESSAGES[code];
  const char* fill = std::strstr(message, "%s");
  return std::string(message, fill) + text + (fill + 2);
}

int chk_arg(int argc, char** /*argv*/) { return argc == 4 ? 0 : -1; }

void sort_area(AreaTable& table) {
  int count = table.area_count;
  for (int i = 0; i < count - 1; ++i) {
    for (int j = count - 1; j > i; --j) {
      if (table.areas[j].start_code < table.areas[j - 1].start_code) {
        std::swap(table.areas[j], table.areas[j - 1]);
        std::swap(table.glyph_index[j], table.glyph_index[j - 1]);
      }
    }
  }
}
