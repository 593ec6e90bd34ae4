// A failure of every call that writes the merged font, makes it durable,
// gives it its owner and mode, or puts it in place, one at a time in the
// manner of SQLite's fault tests: the run with its Nth such call failed
// (fault_inject.cpp), for N from 1 until a run makes fewer than N calls.
//
// Each failed call of the merge ends the run with status 1, one report
// line, whose number tells the stage, and the second font as it was. A
// failed call that the merge may pass over (standard output, a file it only
// read, an owner the system refuses) leaves a completed merge, status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

#include "run_tool.h"

namespace {

using namespace run_tool;

// A merge to sweep: the two fonts, the range and the areas of the merged
// font.
struct Merge {
  Font font1, font2;
  std::uint16_t start, end;
  std::vector<Area> merged_areas;
  std::string code() const { return hex(start) + "-" + hex(end); }
  static std::string hex(std::uint16_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", code);
    return text;
  }
  // Where the merged font's parts lie in the work file.
  long header_end() const { return 17; }
  long table_end() const { return header_end() + 1 + 4 * static_cast<long>(merged_areas.size()); }
  long first_area_end() const {
    return table_end() + 32 * (merged_areas[0].second - merged_areas[0].first + 1);
  }
};

// One area grown by the merge, another kept: the merged font has a header,
// a table of two areas and the glyphs of both.
const Merge SMALL{{.name = "BOLD", .x_size = 16, .type = 1, .areas = {{0x8140, 0x8145}, {0x8150, 0x8152}}},
                  {.name = "REGULAR", .x_size = 16, .type = 1,
                   .areas = {{0x8140, 0x8142}, {0x8150, 0x8152}}},
                  0x8143, 0x8144, {{0x8140, 0x8144}, {0x8150, 0x8152}}};

// Glyphs of 384 KiB, which the merge writes in more than one block: the
// first area ends inside the first block.
const Merge LARGE{{.name = "BOLD", .x_size = 16, .type = 1, .areas = {{0x1000, 0x1FFF}, {0x3000, 0x4FFF}}},
                  {.name = "REGULAR", .x_size = 16, .type = 1,
                   .areas = {{0x1000, 0x1FFF}, {0x3000, 0x4FFF}}},
                  0x1000, 0x1001, {{0x1000, 0x1FFF}, {0x3000, 0x4FFF}}};

// The call that failed, as fault_inject.cpp tells it.
struct Fault {
  std::string call;
  int fd = -1;
  bool read_only = false;
  long offset = -1;
  fs::path path;
};

std::string describe(const Fault& f) {
  return f.call + " of " + f.path.string() + " (descriptor " + std::to_string(f.fd) +
         (f.read_only ? ", read only" : "") + ", at " + std::to_string(f.offset) + ")";
}

// What a run with one failed call must end with.
struct Outcome {
  bool completes = false;  // status 0 and the merged font
  int line = 0;            // else the report's number,
  bool placed = false;     // whether the merged font is in place all the same,
  std::string marks;       // and the area marks before the report
};

bool is_copy_beside(const fs::path& path, const fs::path& fonts) {
  std::string name = path.filename().string();
  return path.parent_path() == fonts && name.starts_with("~vindrel.") && name.ends_with(".$t$") &&
         name != WORK;
}

// The outcome `merge` must give for a failed call: `work` is the work
// file, `fonts` the folder of the fonts.
std::optional<Outcome> outcome_of(const Merge& merge, const Fault& f, const fs::path& work,
                                  const fs::path& fonts) {
  Outcome o;
  bool writes = f.call == "fwrite" || f.call == "fputc" || f.call == "fputs" ||
                f.call == "write" || f.call == "pwrite";
  if (f.fd == 1 || f.call == "fchown") {
    // Output that cannot be written does not stop the merge; the owner is
    // kept where the system allows it.
    o.completes = true;
  } else if (f.call == "rename") {
    o.line = line::REPLACE;
    o.marks = "..\n";
  } else if ((f.call == "fsync" || f.call == "fdatasync") && fs::is_directory(f.path)) {
    // The folder's sync comes after the rename: the merged font has taken
    // the place, but the run cannot tell that it will stay there.
    o.line = line::REPLACE;
    o.placed = true;
    o.marks = "..\n";
  } else if (f.read_only) {
    o.completes = true;  // a font read, a lock, a folder: nothing written
  } else if (f.path == work) {
    if (writes && f.offset >= 0 && f.offset < merge.header_end()) {
      o.line = line::HEADER_WRITE;
    } else if (writes && f.offset >= 0 && f.offset < merge.table_end()) {
      o.line = line::TABLE_WRITE;
    } else if (writes && f.offset >= 0) {
      o.line = line::GLYPHS;
      o.marks = f.offset < merge.first_area_end() ? "" : ".";
    } else if (f.call == "fflush" || f.call == "fsync" || f.call == "fdatasync" ||
               f.call == "fchmod") {
      o.line = line::FINISH;
      o.marks = "..\n";
    } else if (f.call == "fclose" || f.call == "close") {
      o.line = line::CLOSE;
      o.marks = "..\n";
    } else {
      return std::nullopt;
    }
  } else if (is_copy_beside(f.path, fonts)) {
    o.line = line::REPLACE;
    o.marks = "..\n";
  } else {
    return std::nullopt;
  }
  return o;
}

// Runs the merge in `cwd` on the fonts in `fonts` as `font1` and `font2`
// (the names it is given), with the Nth call failed, for every N, and
// returns the report numbers seen.
std::set<int> sweep(const Merge& merge, const fs::path& cwd, const fs::path& fonts,
                    const std::string& font1, const std::string& font2) {
  Fonts expected(merge.font1, merge.font2);
  const std::string before = expected.before;
  const std::string merged = expected.merged(merge.start, merge.end, merge.merged_areas);
  const std::string printed = banner() + listing(merge.font1, merge.font2) +
                              range_lines(Merge::hex(merge.start).c_str(), Merge::hex(merge.end).c_str());
  const fs::path work = fs::canonical(cwd) / WORK;
  const fs::path fonts_folder = fs::canonical(fonts);
  fixture::write_file(fonts / "1.FNT", fixture::font_bytes(merge.font1, 1));
  TempDir logs;
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  std::set<int> lines;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " failed");
    if (n > 1000) {
      ADD_FAILURE() << "the runs never ended making calls";
      break;
    }
    fixture::write_file(fonts / "2.FNT", before);
    std::error_code ignored;
    fs::remove(cwd / WORK, ignored);
    fs::path log = logs / ("fault" + std::to_string(n));
    Launch how;
    // The sanitizer's runtime would be first in the library list.
    how.env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "VINDREL_FAULT_AT=" + std::to_string(n),
               "VINDREL_FAULT_LOG=" + log.string(),
               "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"};
    Child child = start_in(cwd, {font1, font2, merge.code()}, how);
    Result r = finish(child);
    std::string now = fixture::read_file(fonts / "2.FNT");
    EXPECT_EQ("", r.err);
    std::vector<std::string> left = {"1.FNT", "2.FNT"};
    if (!fs::exists(log)) {
      // Fewer than n calls: nothing failed, and the merge is complete.
      EXPECT_EQ(0, r.status);
      EXPECT_EQ(printed + "..\n", r.out);
      EXPECT_TRUE(fixture::same_bytes(merged, now));
      EXPECT_GT(n, 1) << "the fault library failed no call: is it preloaded?";
      break;
    }
    Fault f;
    std::istringstream told(fixture::read_file(log));
    std::string mode, path;
    told >> f.call >> f.fd >> mode >> f.offset;
    std::getline(told >> std::ws, path);
    f.read_only = mode == "r";
    f.path = path;
    SCOPED_TRACE(describe(f));
    std::optional<Outcome> o = outcome_of(merge, f, work, fonts_folder);
    if (!o) {
      ADD_FAILURE() << "a call the sweep knows nothing of";
      continue;
    }
    if (o->completes) {
      EXPECT_EQ(0, r.status) << r.out;
      EXPECT_TRUE(fixture::same_bytes(merged, now));
      EXPECT_FALSE(fs::exists(cwd / WORK));
    } else {
      lines.insert(o->line);
      std::string name = o->line == line::REPLACE ? font2 : WORK;
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(printed + o->marks +
                    report(o->line, "Font file[" + name + "] write error !!\n"),
                r.out);
      EXPECT_TRUE(fixture::same_bytes(o->placed ? merged : before, now));
      // A work file written before the failure is left for inspection.
      if (cwd == fonts && fs::exists(cwd / WORK)) left.push_back(WORK);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, names_in(fonts)) << "nothing else beside the fonts";
  }
  return lines;
}

TEST(FaultSweep, MergeIntoAFontBeside) {
  // The work file beside the fonts, renamed over the second one.
  TempDir dir;
  std::set<int> lines = sweep(SMALL, dir.path(), dir.path(), "1.FNT", "2.FNT");
  EXPECT_EQ((std::set<int>{line::HEADER_WRITE, line::TABLE_WRITE, line::GLYPHS, line::FINISH,
                           line::CLOSE, line::REPLACE}),
            lines)
      << "every stage of writing and placing the font failed once";
}

TEST(FaultSweep, MergeOfGlyphsInBlocks) {
  // The glyphs go out a block at a time past the stream, the last part
  // through it: a failed write of either is a failed glyph write, after the
  // marks of the areas written whole.
  TempDir dir;
  std::set<int> lines = sweep(LARGE, dir.path(), dir.path(), "1.FNT", "2.FNT");
  EXPECT_EQ((std::set<int>{line::HEADER_WRITE, line::TABLE_WRITE, line::GLYPHS, line::FINISH,
                           line::CLOSE, line::REPLACE}),
            lines);
}

TEST(FaultSweep, CopyFromAnotherFileSystem) {
  // The work file on another file system, copied beside the second font,
  // the copy renamed over it: a failure of the copy is a failure to replace
  // the font, and leaves no copy.
  TempDir dir;
  OtherFileSystem cwd(dir / "cwd");
  if (!cwd.ok()) GTEST_SKIP() << "no second file system here";
  fs::create_directory(dir / "fonts");
  std::set<int> lines = sweep(SMALL, cwd.path, dir / "fonts", (dir / "fonts" / "1.FNT").string(),
                              (dir / "fonts" / "2.FNT").string());
  EXPECT_EQ((std::set<int>{line::HEADER_WRITE, line::TABLE_WRITE, line::GLYPHS, line::FINISH,
                           line::CLOSE, line::REPLACE}),
            lines);
}

}  // namespace
