// Memory bounded by the job, not by the input: texts of --text and
// --coverage read as a stream, yaff text checked as it is read, and the
// viewer's report when memory runs out. The tools run under a limit of
// address space (RLIMIT_AS) that an input read whole would pass.
#include <gtest/gtest.h>

#include <fstream>

#include "conv_tool.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/memory_bound_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using namespace run_tool;
using namespace conv_tool;

// Whether this build runs under AddressSanitizer, whose shadow memory no
// address space limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

// A limit far above what the tools need, far below what a long text read
// whole takes (many times its size); none under ASan, which maps terabytes.
constexpr long LIMIT = 128L << 20;

Result run_limited(const fs::path& dir, const char* program, const char* argv0,
                   const std::vector<std::string>& args) {
  Launch how;
  how.argv0 = argv0;
  how.program = program;
  if (!UNDER_ASAN) how.memory_limit = LIMIT;
  Child child = start_in(dir, args, how);
  return finish(child);
}

Result show_limited(const fs::path& dir, const std::vector<std::string>& args) {
  return run_limited(dir, VINDREL_SHOW_PATH, "vindrel-show", args);
}

Result conv_limited(const fs::path& dir, const std::vector<std::string>& args) {
  return run_limited(dir, VINDREL_CONV_PATH, "vindrel-conv", args);
}

// A half-width font that draws every character, and a full-width one that
// lacks every single-byte code.
struct MemoryFonts {
  MemoryFonts() {
    fixture::write_file(dir / "HALF.FNT", fixture::font_bytes(Font{.name = "HALF"}, 3));
    fixture::write_file(dir / "FULL.FNT",
                        fixture::font_bytes(Font{.name = "FULL", .x_size = 16, .type = 1,
                                                 .areas = {{0x8140, 0x817E}}},
                                            5));
  }
  TempDir dir;
};

TEST(MemoryBound, ALongTextOfFewCharactersTakesLittleMemory) {
  // 32 MB of four characters and line ends: read whole, many times the limit.
  MemoryFonts fonts;
  const std::string line = "ab c\n";
  const std::size_t lines = (32u << 20) / line.size();
  {
    std::string text;
    text.reserve(lines * line.size());
    for (std::size_t i = 0; i < lines; ++i) text += line;
    fixture::write_file(fonts.dir / "long.txt", text);
  }
  Result r = show_limited(fonts.dir.path(), {"--coverage", "HALF.FNT", "long.txt"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("long.txt: all " + std::to_string(lines * 4) + " characters drawn\n", r.out);
  EXPECT_EQ("", r.err);
  r = conv_limited(fonts.dir.path(), {"--text", "long.txt", "HALF.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  Fontx out = read_fontx(fixture::read_file(fonts.dir / "OUT.FNT"));
  EXPECT_EQ("HALF", out.name);
}

// AddressSanitizer maps more than any address space limit leaves room for.
#if !defined(__SANITIZE_ADDRESS__)
TEST(MemoryBound, TheViewerRunningOutOfMemoryIsOneLineAndStatusOne) {
  // An endless text of 'A', which a double-byte font lacks, every place of
  // which is told at the end: the places fill any memory. One line, status
  // 1, no abort.
  MemoryFonts fonts;
  Launch how;
  how.argv0 = "sh";
  how.program = "/bin/sh";
  how.memory_limit = LIMIT;
  Child child = start_in(fonts.dir.path(),
                         {"-c", "yes A | exec \"$0\" --coverage FULL.FNT -", VINDREL_SHOW_PATH},
                         how);
  Result r = finish(child);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("vindrel-show: out of memory\n", r.err);
}
#endif

TEST(MemoryBound, ATextOfNoEndIsRefusedAtItsFirstNul) {
  // /dev/zero has no end; its first byte says it is no text.
  MemoryFonts fonts;
  Result r = show_limited(fonts.dir.path(), {"--coverage", "HALF.FNT", "/dev/zero"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-show: /dev/zero: a NUL byte at line 1, column 1: not a text\n", r.err);
  r = conv_limited(fonts.dir.path(), {"--text", "/dev/zero", "HALF.FNT", "OUT.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: /dev/zero: a NUL byte at line 1, column 1: not a text\n", r.err);
  EXPECT_FALSE(fs::exists(fonts.dir / "OUT.FNT"));
}

TEST(MemoryBound, ASparseYaffFileFailsAtItsFirstByte) {
  // 2 GiB of NULs, no byte of them on disk: the first line's first byte
  // stops the reader, which reads no more than a block of it.
  TempDir dir;
  {
    std::ofstream touch(dir / "sparse.yaff");
  }
  fs::resize_file(dir / "sparse.yaff", 2ull << 30);
  for (const char* face : {"0", "1"}) {
    SCOPED_TRACE(face);
    Result r = conv_limited(dir.path(), {"--face", face, "sparse.yaff", "OUT.FNT"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vindrel-conv: sparse.yaff:1: " +
                  std::string(face[0] == '0' ? "a control character (0x00)"
                                             : "a line of more than 65536 bytes, longer than any "
                                               "glyph row or value") +
                  "\n",
              r.err);
    EXPECT_FALSE(fs::exists(dir / "OUT.FNT"));
  }
}

}  // namespace
