// Reports, usage and the helpers of the driver in main.cpp.
#include "vindrel.h"

#include <cstdio>

#include "platform.h"

std::string prog_name;
std::string prog_rev;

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
};

}  // namespace

void print_banner() {
  std::printf("%s Rev.%s Copyright (C) the vindrel project\n\n",
              prog_name.c_str(), prog_rev.c_str());
}

void print_usage() {
  std::printf("Usage : %s fontfille1 fontfile2 code[-code]\n", prog_name.c_str());
}

void print_error(int line, FontError code, const char* text) {
  std::printf("%s Rev.%s : %05d : ", prog_name.c_str(), prog_rev.c_str(), line);
  std::printf(MESSAGES[code], text);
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

namespace {

// Copies the file `from` to the new file `to`, with the permissions of
// `from`, all of it on the disk before it is closed. Returns false on any
// failure, having removed what it created.
bool copy_file(const char* from, const char* to) {
  std::FILE* in = std::fopen(from, "rb");
  if (in == nullptr) return false;
  std::FILE* out = create_new_file(to);
  if (out == nullptr) {
    std::fclose(in);
    return false;
  }
  static char buffer[1 << 16];
  bool ok = true;
  std::size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    ok = std::fwrite(buffer, 1, n, out) == n;
  ok = ok && !std::ferror(in) && copy_permissions(in, out) && sync_file(out);
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  if (!ok) std::remove(to);
  return ok;
}

}  // namespace

FontError replace_font(const char* work, const char* target) {
  RenameResult renamed = rename_over(work, target);
  if (renamed == RenameResult::DONE) return ERR_NONE;
  if (renamed == RenameResult::FAILED) return ERR_WRITE;

  // The work file lies on another file system than the target: copy it
  // beside the target under a name of this run's own, then rename the copy
  // over the target.
  std::string copy = std::string(target) + "." + process_tag() + WORK_FILE;
  if (!copy_file(work, copy.c_str())) return ERR_WRITE;
  if (rename_over(copy.c_str(), target) != RenameResult::DONE) {
    std::remove(copy.c_str());
    return ERR_WRITE;
  }
  std::remove(work);
  return ERR_NONE;
}
