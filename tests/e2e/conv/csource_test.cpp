// vindrel-conv's C source, read back as its users read it: the C compiled by
// cc and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// Runs `command` in `dir` through the shell; a failure is reported with
// what the command printed.
bool run_logged(const fs::path& dir, const std::string& command) {
  std::string full = "cd '" + dir.string() + "' && " + command + " >command.log 2>&1";
  bool ok = std::system(full.c_str()) == 0;
  if (!ok) ADD_FAILURE() << command << ":\n" << fixture::read_file(dir / "command.log");
  return ok;
}

// The compilers and their warnings, all of them errors.
const std::string AS_C = "cc -std=c99 -Wall -Wextra -Wconversion -pedantic -Werror -c ";
const std::string AS_CXX = "c++ -x c++ -Wall -Wextra -Wconversion -pedantic -Werror -c ";
// avr-gcc where CMake found it, else empty: the AVR's compile is then left
// out of a test, its other checks still made.
const std::string AVR_GCC = AVR_GCC_PATH;
const std::string FOR_AVR =
    "'" + AVR_GCC + "' -mmcu=atmega328p -std=c99 -Wall -Wextra -Wconversion -Werror -c ";

// A C++ unit that reads the array through `header`, or else through
// declarations of C linkage of its own, and writes SYMBOL_len bytes of it
// to the file its argument names. Through a header it also opens the font
// with vfontx.h, its index and glyph buffer sized by the header's macros,
// which must hold an index with the table by high byte and a glyph: it
// fails (2) where they do not, and does not compile where the index's
// entries are not VFX_INDEX_ENTRIES() of the areas.
std::string write_back_program(const std::string& symbol, const std::string& header) {
  std::string text = "#include <cstdio>\n";
  if (header.empty())
    text += "#include <cstdint>\nextern \"C\" const unsigned char SYMBOL[];\n"
            "extern \"C\" const std::uint32_t SYMBOL_len;\n";
  else
    text += "#include \"" + header + "\"\n#include \"vfontx.h\"\n"
            "static_assert(UPPER_INDEX_ENTRIES == VFX_INDEX_ENTRIES(UPPER_AREAS), \"entries\");\n"
            "static bool opens() {\n"
            "  static vfx_area index[UPPER_INDEX_ENTRIES];\n"
            "  unsigned char glyph[UPPER_GLYPH_BYTES];\n"
            "  const unsigned char* got = nullptr;\n"
            "  vfx_font font;\n"
            "  return vfx_open_memory(&font, SYMBOL, SYMBOL_len, index, UPPER_INDEX_ENTRIES) == VFX_OK &&\n"
            "         font.areas == UPPER_AREAS && font.glyph_bytes == UPPER_GLYPH_BYTES && font.leads == 1 &&\n"
            "         vfx_glyph(&font, 0x8140, &got, glyph, sizeof glyph) == VFX_OK;\n"
            "}\n";
  text +=
      "int main(int, char** argv) {\n"
      "  std::FILE* out = std::fopen(argv[1], \"wb\");\n"
      "  if (out == nullptr || std::fwrite(SYMBOL, 1, SYMBOL_len, out) != SYMBOL_len) return 1;\n"
      "  if (std::fclose(out) != 0) return 1;\n";
  text += header.empty() ? "  return 0;\n}\n" : "  return opens() ? 0 : 2;\n}\n";
  for (std::size_t at; (at = text.find("SYMBOL")) != std::string::npos;) text.replace(at, 6, symbol);
  std::string upper = symbol;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t at; (at = text.find("UPPER")) != std::string::npos;) text.replace(at, 5, upper);
  return text;
}

// vfontx.c compiled in `dir` as vfontx.o, for a unit that opens a font with
// it; the compiler is told where vfontx.h is by WITH_VFONTX.
const std::string WITH_VFONTX = "-I '" FONTX_SOURCE_DIR "' ";
bool compile_vfontx(const fs::path& dir) {
  return run_logged(dir, AS_C + WITH_VFONTX + "'" FONTX_SOURCE_DIR
                    "/vfontx.c' -o vfontx.o");
}

TEST(CSource, CompilesAndHoldsTheFontsBytes) {
  // Each .c is compiled as C and as C++, and both objects are linked from a
  // C++ unit, which must read the very bytes of the FONTX2 font the
  // converter writes.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  Font font{.name = "C", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x817E}, {0x8180, 0x8190}}};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 8));
  ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "OUT.FNT"}).status);
  std::string bytes = fixture::read_file(dir / "OUT.FNT");
  ASSERT_EQ(2586u, bytes.size());
  ASSERT_TRUE(compile_vfontx(dir.path()));
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string output, symbol;
    bool header;
  };
  const Case cases[] = {
      {"other characters made _", {}, "my-font 16.c", "my_font_16", false},
      {"every part of the name but the extension", {}, "gothic.16.c", "gothic_16", false},
      {"a leading digit", {}, "16dots.c", "font_16dots", false},
      {"a keyword of C", {}, "int.c", "int_font", false},
      {"a keyword of C++", {}, "class.c", "class_font", false},
      {"an alternative token of C++", {}, "and.c", "and_font", false},
      {"--symbol", {"--symbol", "gothic16"}, "font.c", "gothic16", false},
      {"--attribute", {"--attribute", "__attribute__((aligned(4)))"}, "aligned.c", "aligned", false},
      {"--header", {"--header"}, "both.c", "both", true},
      {"--header and --attribute", {"--header", "--attribute", "__attribute__((aligned(4)))"},
       "gothic.32.c", "gothic_32", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.push_back("IN.FNT");
    args.push_back(c.output);
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / c.output);
    EXPECT_EQ(0u, source.find("/* " + c.symbol + ": the FONTX2 font \"C\", 16 x 16 dots, "
                              "double-byte, 80 glyphs, 2586 bytes.\n * 2 code areas:\n"
                              " * 8140-817E 8180-8190\n"))
        << source.substr(0, 200);
    EXPECT_NE(std::string::npos, source.find("const uint32_t " + c.symbol + "_len = 2586;"));
    // Twelve bytes a line.
    EXPECT_NE(std::string::npos,
              source.find("  0x46, 0x4f, 0x4e, 0x54, 0x58, 0x32, 0x43, 0x00, 0x00, 0x00, 0x00, "
                          "0x00,\n"));
    if (c.options.size() > 1 && c.options[c.options.size() - 2] == "--attribute") {
      EXPECT_NE(std::string::npos, source.find("__attribute__((aligned(4))) const unsigned char " +
                                               c.symbol + "[] = {"));
    }
    std::string header = c.output.substr(0, c.output.size() - 1) + "h";
    EXPECT_EQ(c.header, fs::exists(dir / header));
    fixture::write_file(dir / "main.cpp", write_back_program(c.symbol, c.header ? header : ""));
    std::string quoted = "'" + c.output + "'";
    ASSERT_TRUE(run_logged(dir.path(), AS_C + quoted + " -o as_c.o"));
    ASSERT_TRUE(run_logged(dir.path(), AS_CXX + quoted + " -o as_cxx.o"));
    ASSERT_TRUE(run_logged(dir.path(), AS_CXX + WITH_VFONTX + "main.cpp -o main.o"));
    for (const char* object : {"as_c", "as_cxx"}) {
      SCOPED_TRACE(object);
      std::string program = std::string(object) + "_back";
      ASSERT_TRUE(run_logged(dir.path(), "c++ main.o vfontx.o " + std::string(object) + ".o -o " + program));
      ASSERT_TRUE(run_logged(dir.path(), "./" + program + " back.fnt"));
      EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(dir / "back.fnt")));
      fs::remove(dir / "back.fnt");
    }
  }
}

TEST(CSource, ProgmemCompilesAsItIs) {
  // With the attribute AVR programs give fonts in flash, the .c compiles as
  // it is, nothing included before it, for an ATmega (where avr-gcc is
  // here) and as plain C99 for the host, as for a Cortex-M, where PROGMEM
  // means nothing: each file starts by including <avr/pgmspace.h> on an AVR
  // and defining PROGMEM where it is not defined. The same for a map's C
  // and a .h alone, included twice. Its length is a uint32_t, which holds
  // the size of a font above 65535 bytes where an int has 16 bits. No
  // AVR object can be that large (32767 bytes at most), so of that font's
  // .c the AVR's compiler gets all but the array's definition.
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  Font small{.name = "AVR", .x_size = 16, .y_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  fixture::write_file(dir / "SMALL.FNT", fixture::font_bytes(small, 4));
  std::vector<Area> areas;
  for (std::uint16_t lead : {0x8100, 0x8200, 0x8300}) {
    areas.push_back({static_cast<std::uint16_t>(lead + 0x40), static_cast<std::uint16_t>(lead + 0x7E)});
    areas.push_back({static_cast<std::uint16_t>(lead + 0x80), static_cast<std::uint16_t>(lead + 0xFC)});
  }
  Font large{.name = "AVR", .x_size = 32, .y_size = 32, .type = 1, .areas = areas};
  fixture::write_file(dir / "LARGE.FNT", fixture::font_bytes(large, 5));
  ASSERT_EQ(0, conv(dir.path(), {"LARGE.FNT", "OUT.FNT"}).status);
  std::size_t size = fixture::read_file(dir / "OUT.FNT").size();
  ASSERT_GT(size, 65535u);
  const std::string prelude =
      "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#endif\n#ifndef PROGMEM\n#define PROGMEM\n#endif\n";

  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* input;
    std::string output;
  };
  const Case cases[] = {
      {"without a header", {"--attribute", "PROGMEM"}, "SMALL.FNT", "small.c"},
      {"with its header", {"--attribute", "PROGMEM", "--header"}, "SMALL.FNT", "both.c"},
      {"PROGMEM among others", {"--attribute", "PROGMEM __attribute__((aligned(2)))"},
       "SMALL.FNT", "aligned.c"},
      {"a map", {"--map", "--attribute", "PROGMEM"}, "SMALL.FNT", "map.c"},
      {"above 65535 bytes", {"--attribute", "PROGMEM"}, "LARGE.FNT", "large.c"},
      {"a .h alone", {"--attribute", "PROGMEM"}, "SMALL.FNT", "alone.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.push_back(c.input);
    args.push_back(c.output);
    Result r = conv(dir.path(), args);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / c.output);
    EXPECT_EQ(0u, source.find(prelude + "/* ")) << source.substr(0, 200);
    if (c.options.back() == "--header") {
      EXPECT_EQ(0u, fixture::read_file(dir / "both.h").find(prelude + "/* "));
    }
    std::string compiled = c.output;
    if (c.output.back() == 'h') {
      compiled = "twice.c";
      fixture::write_file(dir / compiled, "#include \"" + c.output + "\"\n#include \"" + c.output +
                                              "\"\nconst unsigned char *get(void) { return alone; }\n");
    }
    EXPECT_TRUE(run_logged(dir.path(), AS_C + compiled + " -o host.o"));
    if (AVR_GCC.empty()) continue;
    if (c.input == std::string("LARGE.FNT")) {
      EXPECT_NE(std::string::npos,
                source.find("const uint32_t large_len = " + std::to_string(size) + ";\n"));
      std::size_t from = source.find("PROGMEM const unsigned char large[] = {\n");
      std::size_t to = source.find("};\n", from);
      ASSERT_NE(std::string::npos, to);
      source.erase(from, to + 3 - from);
      compiled = "large_len.c";
      fixture::write_file(dir / compiled, source);
    }
    EXPECT_TRUE(run_logged(dir.path(), FOR_AVR + compiled + " -o avr.o"));
  }

  // An attribute that does not name PROGMEM leaves the source as it was.
  for (const char* attribute : {"__attribute__((aligned(4)))", "MY_PROGMEM", "PROGMEM2"}) {
    SCOPED_TRACE(attribute);
    ASSERT_EQ(0, conv(dir.path(), {"--attribute", attribute, "SMALL.FNT", "plain.c"}).status);
    EXPECT_EQ(0u, fixture::read_file(dir / "plain.c").find("/* plain: the FONTX2 font"));
  }
}

TEST(CSource, HeaderAlone) {
  // The declarations, and the sizes firmware reads the font with: a
  // single-byte font's glyph, and no areas nor index.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  Font font{.name = "H", .x_size = 12, .y_size = 20};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 2));
  Result r = conv(dir.path(), {"--attribute", "__attribute__((aligned(4)))", "IN.FNT", "half.h"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string header = fixture::read_file(dir / "half.h");
  EXPECT_NE(std::string::npos, header.find("#ifndef HALF_H_\n#define HALF_H_\n"));
  EXPECT_NE(std::string::npos,
            header.find("extern __attribute__((aligned(4))) const unsigned char half[];\n"));
  EXPECT_NE(std::string::npos, header.find("extern const uint32_t half_len;\n"));
  EXPECT_NE(std::string::npos, header.find("#define HALF_AREAS 0\n#define HALF_INDEX_ENTRIES 0\n"
                                           "#define HALF_GLYPH_BYTES 40\n"));
  // Included twice, as headers are, in C and in C++: the guard holds, and
  // the macros are what they say (an array of a negative size where not).
  fixture::write_file(dir / "twice.c",
                      "#include \"half.h\"\n#include \"half.h\"\n"
                      "typedef char glyph_bytes[HALF_GLYPH_BYTES == 2 * 20 ? 1 : -1];\n"
                      "typedef char no_index[HALF_AREAS == 0 && HALF_INDEX_ENTRIES == 0 ? 1 : -1];\n"
                      "int main(void) { return 0; }\n");
  EXPECT_TRUE(run_logged(dir.path(), AS_C + "twice.c"));
  EXPECT_TRUE(run_logged(dir.path(), AS_CXX + "twice.c"));
}

}  // namespace

TEST(CSource, HeaderAndSourceTakeTheirPlacesOnlyAsAPair) {
  // With --header the .h and the .c are written beside their places and
  // renamed only when both are complete: a .c that cannot be written or
  // renamed leaves the old pair (the .h put back from its copy when it was
  // renamed already), one line telling so, and nothing beside them.
  if (!as_root()) GTEST_SKIP() << "folders and files of two users can be planted only by root";
  auto own = [](const fs::path& path) { ASSERT_EQ(0, lchown(path.c_str(), NOBODY, NOBODY)); };
  struct Case {
    const char* what;
    std::function<void(const fs::path& out)> plant;  // the folder of the pair, empty
    long file_size_limit;
    std::string error;
  };
  const Case cases[] = {
      {"the .c's folder is read-only, the .h a link into one that is not",
       [&](const fs::path& out) {
         fs::create_directory(out.parent_path() / "rw");
         own(out.parent_path() / "rw");
         fixture::write_file(out.parent_path() / "rw" / "x.h", "old h");
         own(out.parent_path() / "rw" / "x.h");
         fs::create_symlink("../rw/x.h", out / "x.h");
         fixture::write_file(out / "x.c", "old c");
         own(out / "x.c");
         own(out);
         fs::permissions(out, fs::perms(0555));
       },
       -1,
       "vindrel-conv: out/x.c: cannot create a file beside it: Permission denied; "
       "out/x.h is left as it was\n"},
      {"the .c is root's in a sticky folder: its rename is refused, the .h put back",
       [&](const fs::path& out) {
         fs::permissions(out, fs::perms(01777));
         fixture::write_file(out / "x.h", "old h");
         own(out / "x.h");
         fixture::write_file(out / "x.c", "old c");
       },
       -1,
       "vindrel-conv: out/x.c: cannot rename: Operation not permitted; out/x.h is left as it "
       "was\n"},
      {"the same without an old .h: the new one is removed",
       [&](const fs::path& out) {
         fs::permissions(out, fs::perms(01777));
         fixture::write_file(out / "x.c", "old c");
       },
       -1,
       "vindrel-conv: out/x.c: cannot rename: Operation not permitted; out/x.h is left as it "
       "was\n"},
      {"the .c passes the file size limit",
       [&](const fs::path& out) {
         own(out);
         fixture::write_file(out / "x.h", "old h");
         own(out / "x.h");
         fixture::write_file(out / "x.c", "old c");
         own(out / "x.c");
       },
       4096, "vindrel-conv: out/x.c: write error: File too large; out/x.h is left as it was\n"},
  };
  AsNobody nobody;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "IN.FNT",
                        fixture::font_bytes(Font{.name = "PAIR", .x_size = 8, .y_size = 8}, 3));
    own(dir.path());
    own(dir / "IN.FNT");
    fs::create_directory(dir / "out");
    c.plant(dir / "out");
    ASSERT_FALSE(HasFatalFailure());
    auto held = [&] {
      std::map<std::string, std::string> files;  // name: bytes, of out/ and rw/
      for (const char* folder : {"out", "rw"})
        if (fs::exists(dir / folder))
          for (const std::string& name : names_in(dir / folder)) {
            fs::path path = dir / folder / name;
            files[std::string(folder) + "/" + name] =
                fs::is_symlink(path) ? "-> " + fs::read_symlink(path).string()
                                     : fixture::read_file(path);
          }
      return files;
    };
    std::map<std::string, std::string> before = held();
    Launch how = nobody.launch(conv_launch());
    how.file_size_limit = c.file_size_limit;
    Child child = start_in(dir.path(), {"--header", "IN.FNT", "out/x.c"}, how);
    Result r = finish(child);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.error, r.err);
    EXPECT_EQ(before, held());
  }
}

// The calls a run under the fault library failed, as its log tells them:
// each call's name and the path it was made on.
std::vector<std::pair<std::string, std::string>> failed_calls(const fs::path& log) {
  std::vector<std::pair<std::string, std::string>> calls;
  std::istringstream told(fixture::read_file(log));
  for (std::string line; std::getline(told, line);) {
    std::istringstream fields(line);
    std::string call, fd, mode, offset, path;
    fields >> call >> fd >> mode >> offset;
    std::getline(fields >> std::ws, path);
    calls.emplace_back(call, path);
  }
  return calls;
}

TEST(CSource, EveryFailedCallLeavesAMatchingPair) {
  // The --header conversion over an old pair, its Nth call that writes,
  // syncs, gives permissions, renames or closes failed, for every N until a
  // run gets through. Each run ends 0 with the new pair, or 1 with one line
  // and the old pair, or (a folder sync failed after both renames) 1 with
  // the new pair; nothing else is left beside them. Then the rename of the
  // .c fails and so does the one that puts the old .h back: the run says
  // which file is which and where the old .h is kept.
  TempDir dir, ref, logs;
  std::string font = fixture::font_bytes(Font{.name = "SWEEP", .x_size = 4, .y_size = 4}, 5);
  fixture::write_file(dir / "IN.FNT", font);
  fixture::write_file(ref / "IN.FNT", font);
  ASSERT_EQ(0, conv(ref.path(), {"--header", "IN.FNT", "x.c"}).status);
  const std::string new_h = fixture::read_file(ref / "x.h");
  const std::string new_c = fixture::read_file(ref / "x.c");
  const std::vector<std::string> pair = {"IN.FNT", "x.c", "x.h"};
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  auto run = [&](const std::string& faults, const fs::path& log) {
    fixture::write_file(dir / "x.h", "old h");
    fixture::write_file(dir / "x.c", "old c");
    Launch how = conv_launch();
    // The sanitizer's runtime would be first in the library list.
    how.env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "VINDREL_FAULT_AT=" + faults,
               "VINDREL_FAULT_LOG=" + log.string(),
               "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"};
    Child child = start_in(dir.path(), {"--header", "IN.FNT", "x.c"}, how);
    return finish(child);
  };
  std::multiset<std::string> failures;  // the calls whose failure failed a run
  int second_rename = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " failed");
    if (n > 2000) {
      ADD_FAILURE() << "the runs never ended making calls";
      break;
    }
    fs::path log = logs / ("fault" + std::to_string(n));
    Result r = run(std::to_string(n), log);
    std::string h = fixture::read_file(dir / "x.h"), c = fixture::read_file(dir / "x.c");
    EXPECT_EQ(pair, names_in(dir.path())) << "nothing beside the pair";
    if (!fs::exists(log)) {
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_TRUE(h == new_h && c == new_c);
      EXPECT_GT(n, 1) << "the fault library failed no call: is it preloaded?";
      break;
    }
    auto [call, path] = failed_calls(log).at(0);
    SCOPED_TRACE(call + " on " + path);
    bool in_place = r.err.find("written, but its folder cannot be synced") != std::string::npos;
    if (r.status == 0 || in_place) {
      EXPECT_TRUE(h == new_h && c == new_c) << r.err;
    } else {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
      EXPECT_EQ("old h", h);
      EXPECT_EQ("old c", c);
      failures.insert(call);
      if (call == "rename" && r.err.starts_with("vindrel-conv: x.c: cannot rename"))
        second_rename = n;
    }
  }
  for (const char* call : {"fwrite", "fflush", "fsync", "fchmod", "fclose", "rename"})
    EXPECT_GT(failures.count(call), 0u) << call << " never failed a run";
  EXPECT_GE(failures.count("rename"), 2u) << "both renames failed a run";
  ASSERT_GT(second_rename, 0) << "the .c's rename never failed";

  fs::path log = logs / "put-back";
  Result r = run(std::to_string(second_rename) + "," + std::to_string(second_rename + 1), log);
  auto calls = failed_calls(log);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("rename", calls[1].first);
  std::string kept = calls[1].second;
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: x.c: cannot rename: Input/output error; x.h is the new one, and its "
            "old file, kept as " + kept + ", cannot be put back: Input/output error\n",
            r.err);
  EXPECT_EQ(new_h, fixture::read_file(dir / "x.h"));
  EXPECT_EQ("old c", fixture::read_file(dir / "x.c"));
  ASSERT_TRUE(kept.ends_with(".$t$")) << kept;
  EXPECT_EQ("old h", fixture::read_file(dir / kept));
  std::vector<std::string> left = {"IN.FNT", kept, "x.c", "x.h"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, names_in(dir.path()));
}

TEST(CSource, APairOfOneFileIsRefused) {
  // An .h that is the .c under another name, by a link of either kind,
  // makes no pair: refused before anything is written, both as they were.
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    TempDir dir;
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(Font{.name = "ONE"}, 1));
    fixture::write_file(dir / "x.c", "old c");
    if (symbolic)
      fs::create_symlink("x.c", dir / "x.h");
    else
      fs::create_hard_link(dir / "x.c", dir / "x.h");
    Result r = conv(dir.path(), {"--header", "IN.FNT", "x.c"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vindrel-conv: x.c: x.h names the same file; a pair needs two\n", r.err);
    EXPECT_EQ("old c", fixture::read_file(dir / "x.c"));
    EXPECT_EQ(symbolic, fs::is_symlink(dir / "x.h"));
    EXPECT_EQ((std::vector<std::string>{"IN.FNT", "x.c", "x.h"}), names_in(dir.path()));
  }
}

// Whether this build runs under AddressSanitizer, whose shadow memory no
// address space limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

// The bytes of the array a .c file of vindrel-conv defines, read back from
// its text, "0x" and two digits each; sets `lines` to its lines, and
// `uneven` to those of them but the last that do not hold twelve.
std::string array_bytes(const std::string& source, std::size_t& lines, std::size_t& uneven) {
  std::string bytes;
  lines = uneven = 0;
  std::size_t at = source.find("[] = {\n");
  std::size_t end = source.find("};\n", at);
  if (at == std::string::npos || end == std::string::npos) return bytes;
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  int count = 0;
  for (std::size_t i = at + 7; i < end; ++i) {
    if (source[i] == '\n') {
      ++lines;
      uneven += count != 12 && i + 1 < end;
      count = 0;
    } else if (source.compare(i, 2, "0x") == 0 && i + 3 < end) {
      bytes += static_cast<char>(digit(source[i + 2]) << 4 | digit(source[i + 3]));
      ++count;
      i += 3;
    }
  }
  return bytes;
}

TEST(CSource, TextIsWrittenAsItIsMade) {
  // A font of 8 MiB makes 49 MiB of C text, more than the whole address
  // space of 32 MiB the run gets: the text is written a line at a time as
  // the bytes come, and never held whole. (Under AddressSanitizer, which
  // needs far more room, the text is only read back.)
  TempDir dir;
  Font font{.name = "WIDE", .x_size = 255, .y_size = 255, .type = 1, .areas = {{0x1000, 0x13FF}}};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 7));
  ASSERT_EQ(0, conv(dir.path(), {"IN.FNT", "OUT.FNT"}).status);
  const std::string bytes = fixture::read_file(dir / "OUT.FNT");
  for (bool header : {false, true}) {
    SCOPED_TRACE(header ? "with --header" : "alone");
    Launch how = conv_launch();
    if (!UNDER_ASAN) how.memory_limit = 32L << 20;
    std::vector<std::string> args = {"IN.FNT", "wide.c"};
    if (header) args.insert(args.begin(), "--header");
    Child child = start_in(dir.path(), args, how);
    Result r = finish(child);
    ASSERT_EQ(0, r.status) << r.err;
    std::string source = fixture::read_file(dir / "wide.c");
    EXPECT_GT(source.size(), 32u << 20);
    std::size_t lines = 0, uneven = 0;
    EXPECT_TRUE(fixture::same_bytes(bytes, array_bytes(source, lines, uneven)));
    EXPECT_EQ((bytes.size() + 11) / 12, lines);
    EXPECT_EQ(0u, uneven) << "lines of other than twelve bytes";
    EXPECT_TRUE(source.ends_with("};\nconst uint32_t wide_len = " +
                                 std::to_string(bytes.size()) + ";\n"));
    EXPECT_EQ(header, fs::exists(dir / "wide.h"));
  }
}

// The font name the comment of a C file gives, its \xHH escapes read back;
// "(none)" when there is none.
std::string comment_name(const std::string& source) {
  const std::string start = ": the FONTX2 font \"";
  std::size_t at = source.find(start);
  std::size_t end = source.find('"', at + start.size());
  if (at == std::string::npos || end == std::string::npos || source.find("*/") < end)
    return "(none)";
  std::string name;
  for (std::size_t i = at + start.size(); i < end; ++i) {
    if (source.compare(i, 2, "\\x") == 0 && i + 3 < end) {
      name += static_cast<char>(std::stoi(source.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      name += source[i];
    }
  }
  return name;
}

TEST(CSource, NamesCannotBreakTheCText) {
  // A font name is written into the comment of the .c and the .h escaped,
  // so that none ends the comment or opens one, and reads back as it was;
  // the .c includes its .h by the name after the folder, and a name that
  // no #include line holds alike everywhere is refused before anything is
  // written. Each file written compiles as C and as C++, warnings as
  // errors, and holds the font's bytes.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  struct Case {
    const char* what;
    std::string name, output, symbol;
    bool header;
    std::string error;  // "": written
  };
  const Case cases[] = {
      {"a name that ends the comment", "*/f()/*", "x.c", "x", true, ""},
      {"a name that opens a comment", "a/*b", "x.c", "x", false, ""},
      {"a line end in the name", "a\nb", "x.c", "x", true, ""},
      {"a quote and a backslash", "q\"\\x", "x.c", "x", false, ""},
      {"bytes beyond ASCII", "\x83\x53\x83\x56", "x.c", "x", true, ""},
      {"a line end in the file's name, without a header", "F", "a\nb.c", "a_b", false, ""},
      {"a header in a folder, included by its own name", "F", "sub/in.c", "in", true, ""},
      {"a star in the header's name", "F", "x*.c", "x_", true, ""},
      {"a line end in the header's name", "F", "a\nb.c", "a_b", true,
       "vindrel-conv: a\\x0Ab.h: its name holds a control character, which an #include line "
       "cannot hold\n"},
      {"a quote in the header's name", "F", "q\"x.c", "q_x", true,
       "vindrel-conv: q\"x.h: its name holds a quote, which an #include line cannot hold\n"},
      {"a backslash, a character of a name here", "F", "a\\b.c", "b", true,
       "vindrel-conv: a\\b.h: its name holds a backslash, which an #include line cannot hold\n"},
      {"an apostrophe", "F", "it's.c", "it_s", true,
       "vindrel-conv: it's.h: its name holds an apostrophe, which an #include line cannot hold\n"},
      {"a trigraph", "F", "a?\?-.c", "a___", true,
       "vindrel-conv: a?\?-.h: its name holds '?\?-', which C reads as a trigraph\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir / "sub");
    Font font{.name = "IN", .x_size = 8, .y_size = 8, .type = 1, .areas = {{0x8140, 0x8143}}};
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(font, 6));
    ASSERT_EQ(0, conv(dir.path(), {"--name", c.name, "IN.FNT", "OUT.FNT"}).status);
    const std::string bytes = fixture::read_file(dir / "OUT.FNT");
    std::vector<std::string> before = names_in(dir.path());
    std::vector<std::string> args = {"--name", c.name, "IN.FNT", c.output};
    if (c.header) args.insert(args.begin(), "--header");
    Result r = conv(dir.path(), args);
    if (!c.error.empty()) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(c.error, r.err);
      EXPECT_EQ(before, names_in(dir.path()));
      continue;
    }
    ASSERT_EQ(0, r.status) << r.err;
    fs::path source = dir / c.output;
    fs::path header = source;
    header.replace_extension(".h");
    EXPECT_EQ(c.name, comment_name(fixture::read_file(source)));
    EXPECT_EQ(c.header, fs::exists(header));
    if (c.header) {
      EXPECT_EQ(c.name, comment_name(fixture::read_file(header)));
    }
    // The .c as C and as C++, linked from a C++ unit beside it (which
    // includes the header, when there is one) that writes the array back.
    fs::path folder = source.parent_path();
    fs::copy_file(source, folder / "unit.c");
    fixture::write_file(folder / "main.cpp",
                        write_back_program(c.symbol, c.header ? header.filename().string() : ""));
    ASSERT_TRUE(run_logged(folder, AS_C + "unit.c -o as_c.o"));
    ASSERT_TRUE(run_logged(folder, AS_CXX + "unit.c -o as_cxx.o"));
    ASSERT_TRUE(run_logged(folder, AS_CXX + WITH_VFONTX + "main.cpp -o main.o"));
    ASSERT_TRUE(compile_vfontx(folder));
    for (const char* object : {"as_c.o", "as_cxx.o"}) {
      SCOPED_TRACE(object);
      ASSERT_TRUE(run_logged(folder, "c++ main.o vfontx.o " + std::string(object) + " -o back"));
      ASSERT_TRUE(run_logged(folder, "./back back.fnt"));
      EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(folder / "back.fnt")));
    }
  }
}
