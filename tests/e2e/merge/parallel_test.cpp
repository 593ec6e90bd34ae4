// Many runs at once, as `make -j` starts them: each waits its turn, ends 0,
// and leaves exactly its own merge, whether the runs share a folder, a font,
// or both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_tool.h"

namespace {

using namespace run_tool;

constexpr int RUNS = 8;

// 32 x 32 glyphs in one area of 8192 codes: 1 MiB, so that runs overlap.
const Font BIG{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1,
               .areas = {{0x1000, 0x2FFF}}};

// The codes run i merges: a range of its own.
std::uint16_t first_code(int i) { return static_cast<std::uint16_t>(0x1000 + 0x100 * i); }

std::string code_argument(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", first_code(i), first_code(i) + 0xFF);
  return text;
}

std::string second_name(int i) { return "F" + std::to_string(i) + ".FNT"; }

TEST(Parallel, IntoDifferentFontsInOneFolder) {
  // One folder, one work file name, RUNS second fonts with glyphs of their
  // own: every font must hold its own merge and nothing of another run's.
  TempDir dir;
  fixture::write_file(dir / "1.FNT", fixture::font_bytes(BIG, 1));
  for (int i = 0; i < RUNS; ++i)
    fixture::write_file(dir / second_name(i), fixture::font_bytes(BIG, 10 + i));
  std::vector<Child> children;
  for (int i = 0; i < RUNS; ++i)
    children.push_back(start_in(dir.path(), {"1.FNT", second_name(i), code_argument(i)}));
  auto glyph1 = fixture::pattern(1, 128);
  for (int i = 0; i < RUNS; ++i) {
    Result r = finish(children[i]);
    EXPECT_EQ(0, r.status) << "run " << i << ": " << r.out;
    // Nothing but the note of a run that waited its turn a while.
    EXPECT_TRUE(r.err.empty() ||
                r.err == "vindrel: waiting for another run to finish with " + std::string(WORK) + "\n")
        << r.err;
    auto glyph2 = fixture::pattern(10 + i, 128);
    std::string expected = fixture::font_bytes(BIG, [&](std::uint16_t code) {
      return first_code(i) <= code && code <= first_code(i) + 0xFF ? glyph1(code) : glyph2(code);
    });
    EXPECT_TRUE(fixture::same_bytes(expected,
                                    fixture::read_file(dir / second_name(i))))
        << "font of run " << i;
  }
  EXPECT_FALSE(fs::exists(dir / WORK));
}

TEST(Parallel, IntoOneFont) {
  // RUNS merges of ranges of their own into one font, from one folder or
  // each from a folder of its own: each run merges into the font as the
  // previous one left it, so the font ends with every run's glyphs.
  for (bool own_folders : {false, true}) {
    SCOPED_TRACE(own_folders ? "a folder for each run" : "one folder");
    TempDir dir;
    fixture::write_file(dir / "1.FNT", fixture::font_bytes(BIG, 1));
    fixture::write_file(dir / "2.FNT", fixture::font_bytes(BIG, 2));
    std::vector<std::unique_ptr<TempDir>> folders;
    std::vector<Child> children;
    for (int i = 0; i < RUNS; ++i) {
      folders.push_back(std::make_unique<TempDir>());
      fs::path cwd = own_folders ? folders.back()->path() : dir.path();
      children.push_back(start_in(cwd, {arg_path(dir / "1.FNT"), arg_path(dir / "2.FNT"),
                                        code_argument(i)}));
    }
    for (int i = 0; i < RUNS; ++i) {
      Result r = finish(children[i]);
      EXPECT_EQ(0, r.status) << "run " << i << ": " << r.out;
    }
    auto glyph1 = fixture::pattern(1, 128), glyph2 = fixture::pattern(2, 128);
    std::string expected = fixture::font_bytes(BIG, [&](std::uint16_t code) {
      return code < first_code(RUNS) ? glyph1(code) : glyph2(code);
    });
    EXPECT_TRUE(fixture::same_bytes(expected, fixture::read_file(dir / "2.FNT")));
    for (const auto& folder : folders) EXPECT_FALSE(fs::exists(*folder / WORK));
    EXPECT_FALSE(fs::exists(dir / WORK));
  }
}

#ifndef VINDREL_WINE
TEST(Parallel, FromAFolderThatCannotBeRead) {
  // An upload folder (mode 0300): the runs cannot open it to lock it, so
  // they take turns on a lock file beside the work file instead; all end 0,
  // each with its own merge, and leave nothing there.
  constexpr int FOLDER_RUNS = 10;
  TempDir dir;
  fs::create_directory(dir / "fonts");
  fs::create_directory(dir / "drop");
  fixture::write_file(dir / "fonts" / "1.FNT", fixture::font_bytes(BIG, 1));
  for (int i = 0; i < FOLDER_RUNS; ++i)
    fixture::write_file(dir / "fonts" / second_name(i), fixture::font_bytes(BIG, 10 + i));
  AsNobody nobody;
  Launch how;
  if (as_root()) {
    give_to_nobody(dir.path());
    give_to_nobody(dir / "fonts");
    how = nobody.launch(how);
  }
  fs::permissions(dir / "drop", fs::perms(0300));
  std::vector<Child> children;
  for (int i = 0; i < FOLDER_RUNS; ++i)
    children.push_back(start_in(dir / "drop",
                                {(dir / "fonts" / "1.FNT").string(),
                                 (dir / "fonts" / second_name(i)).string(), code_argument(i)},
                                how));
  auto glyph1 = fixture::pattern(1, 128);
  for (int i = 0; i < FOLDER_RUNS; ++i) {
    Result r = finish(children[i]);
    EXPECT_EQ(0, r.status) << "run " << i << ": " << r.out;
    auto glyph2 = fixture::pattern(10 + i, 128);
    std::string expected = fixture::font_bytes(BIG, [&](std::uint16_t code) {
      return first_code(i) <= code && code <= first_code(i) + 0xFF ? glyph1(code) : glyph2(code);
    });
    EXPECT_TRUE(fixture::same_bytes(expected, fixture::read_file(dir / "fonts" / second_name(i))))
        << "font of run " << i;
  }
  fs::permissions(dir / "drop", fs::perms(0700));
  EXPECT_EQ(std::vector<std::string>{}, names_in(dir / "drop"));
}
#endif

}  // namespace
