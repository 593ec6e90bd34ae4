// Runs the whole tool on two arbitrary fonts and an arbitrary code argument,
// in a temporary folder, and checks its promise after every input: exit
// status 0 or 1, after status 1 the second font exactly as it was, and after
// status 0 a font the tool reads again, of exactly the size it describes.
//
// Input: one byte L, L bytes of code argument, two bytes (little-endian) of
// the first font's length N, N bytes of first font, the rest second font.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "font.h"
#include "font_builder.h"
#include "vindrel.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_run.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

namespace fs = std::filesystem;
using builder::read_file;
using builder::write_file;

// A merged font must be one the tool reads again: its header and table
// load, and its size is exactly what they describe.
bool reads_back(const std::string& bytes) {
  std::FILE* file = builder::open_bytes(bytes);
  static FontHeader header;
  static AreaTable table;
  bool ok = get_font_header(file, header) == ERR_NONE;
  std::uint64_t size = FONT_HEADER_SIZE, glyphs = 256;
  if (ok && header.font_type == FONT_TYPE_DOUBLE) {
    ok = get_font_table(file, table) == ERR_NONE;
    size += 1 + AREA_RECORD_SIZE * std::uint64_t{table.area_count};
    glyphs = 0;
    for (int i = 0; ok && i < table.area_count; ++i)
      glyphs += std::uint64_t{table.areas[i].end_code} + 1 - table.areas[i].start_code;
  }
  std::fclose(file);
  return ok && bytes.size() == size + glyphs * header.glyph_size;
}

}  // namespace

namespace {

char folder[] = "/tmp/vindrel-fuzz-XXXXXX";
int home = -1;  // the fuzzer's own current folder, where its corpus lies

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || mkdtemp(folder) == nullptr) std::abort();
  // The tool's reports go nowhere; the checks below are the verdict.
  int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, 1) < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t code_length = data[0] % 16;
  if (size < 1 + code_length + 2) return 0;
  std::string code(reinterpret_cast<const char*>(data + 1), code_length);
  code = code.c_str();  // an argument ends at its first zero byte
  std::size_t at = 1 + code_length;
  std::size_t font1_length = data[at] | (data[at + 1] << 8);
  at += 2;
  if (size < at + font1_length) return 0;
  std::string font1(reinterpret_cast<const char*>(data + at), font1_length);
  std::string font2(reinterpret_cast<const char*>(data + at + font1_length),
                    size - at - font1_length);

  if (chdir(folder) != 0) std::abort();
  write_file("1.FNT", font1);
  write_file("2.FNT", font2);
  char arg0[] = "vindrel", arg1[] = "1.FNT", arg2[] = "2.FNT";
  char* argv[] = {arg0, arg1, arg2, code.data(), nullptr};
  int status = vindrel_main(4, argv);
  std::fflush(stdout);

  if (status != 0 && status != 1) std::abort();
  std::string after = read_file("2.FNT");
  if (status == 1 && after != font2) std::abort();
  if (status == 0 && !reads_back(after)) std::abort();
  // No file but the fonts and the work file is ever written.
  for (const auto& entry : fs::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name != "1.FNT" && name != "2.FNT" && name != WORK_FILE) std::abort();
  }
  std::remove(WORK_FILE);
  if (fchdir(home) != 0) std::abort();
  return 0;
}
