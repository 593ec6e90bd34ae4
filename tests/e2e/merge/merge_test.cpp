// Runs the built tool in temporary folders and compares its whole standard
// output, its exit status and the files it leaves, byte for byte.
#include <gtest/gtest.h>

#include <optional>

#include "run_tool.h"

namespace {

using namespace run_tool;

// Three arguments are the accepted count, so the rows try none, one, two and four. The folder is
// empty and the names stand for no files, yet the usage text is expected and no open report: the
// count is judged before any font is opened.
TEST(Usage, WrongArgumentCounts) {
  TempDir dir;
  const std::string usage = "Usage : vindrel fontfille1 fontfile2 code[-code]\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {}, {"a"}, {"a", "b"}, {"a", "b", "c", "d"}}) {
    Result r = run_in(dir.path(), args);
    EXPECT_EQ(1, r.status) << args.size();
    EXPECT_EQ(banner() + usage, r.out) << args.size();
    // The usage text belongs to standard output, like every other report here; standard error must
    // stay empty.
    EXPECT_EQ("", r.err);
  }
}

// Wine gives the invocation path itself, so the Wine suite has no such test.
#ifndef VINDREL_WINE
TEST(Usage, NameFromInvocationPath) {
  TempDir dir;
  // Together the rows fix how the printed name is formed. Everything up to the last slash,
  // backslash or colon goes, then everything from the first dot, and the rest is put in lower
  // case: C:\BIN\X.Y.EXE gives x, not x.y. The folder has to go first, or the leading dot of
  // ./build/vindrel would leave nothing. A path that ends in a separator gives an empty name.
  struct { const char* argv0; const char* name; } cases[] = {
      {"C:\\TOOLS\\VINDREL.EXE", "vindrel"},
      {"A:VINDREL.EXE", "vindrel"},
      {"./build/vindrel", "vindrel"},
      {"/usr/local/bin/Vindrel.Bin", "vindrel"},
      {"C:\\BIN\\X.Y.EXE", "x"},
      {"C:\\TOOLS\\", ""},
  };
  for (auto c : cases) {
    Result r = run_in(dir.path(), {}, c.argv0);
    EXPECT_EQ(1, r.status);
    // The name appears twice in this output, in the banner and in the usage line, and both must be
    // the derived one.
    EXPECT_EQ(banner(c.name) + "Usage : " + c.name +
                  " fontfille1 fontfile2 code[-code]\n",
              r.out)
        << c.argv0;
  }
}
#endif

TEST(Usage, DocumentedReportMatches) {
  // The README and the manual page show the report of a missing first font;
  // its number moves with the source, and the documents with it.
  TempDir dir;
  // The folder is empty, so the run stops at the first font and the code 41 plays no part.
  Result r = run_in(dir.path(), {"A.FNT", "B.FNT", "41"});
  std::string line = r.out.substr(banner().size());
  // This is an assertion and not an expectation because the search below uses the line the tool
  // really printed; with a wrong line, the documents would be compared with the wrong text.
  ASSERT_EQ(report(line::OPEN_FONT1, "Font file[A.FNT] open error !!\n"), line);
  // The line end is dropped so that the text is also found where a document has something else
  // after it on the same line.
  line.pop_back();
  for (const char* doc : {"README.md", "man/vindrel.1"}) {
    std::string text = fixture::read_file(fs::path(VINDREL_SOURCE_DIR) / doc);
    EXPECT_NE(std::string::npos, text.find(line)) << doc << " lacks: " << line;
  }
}

TEST(Check, FontsThatCannotBeOpened) {
  // Either font missing, a folder, a FIFO (which would hold an ordinary open
  // until a writer came), a device or a dangling link: the open report,
  // nothing written, and whatever stands there left as it was.
  struct Case {
    const char* what;
    std::string font1, font2;
    bool posix_only = false;
  };
  // Each row has one bad font and leaves the other at its usual name. Names are reported as they
  // were given, drive and backslash included.
  const Case cases[] = {
      {"first missing", "NONE.FNT", "2.FNT"},
      {"second missing", "1.FNT", "C:\\NONE.FNT"},
      {"first a folder", "FOLDER", "2.FNT"},
      {"second a folder", "1.FNT", "FOLDER"},
      {"first a FIFO", "FIFO", "2.FNT", true},
      {"second a device", "1.FNT", "/dev/zero", true},
      {"second a dangling link", "1.FNT", "LINK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.posix_only && UNDER_WINE) continue;
    // Fonts are made afresh for each row, so nothing a run does to the folder can reach the next
    // one.
    Fonts fonts(SINGLE, SINGLE);
    fs::create_directory(fonts.dir / "FOLDER");
    if (!UNDER_WINE) {
      // If the FIFO could not be made, its row would still see an open error, from a name that is
      // simply missing, and would prove nothing. The assertion ends the test instead.
      ASSERT_EQ(0, mkfifo((fonts.dir / "FIFO").c_str(), 0600));
      // The link's target is relative, so it resolves inside the fonts' folder. Opening the link
      // for writing with creation allowed would make ABSENT.FNT there, which the check after the
      // run would notice.
      fs::create_symlink("ABSENT.FNT", fonts.dir / "LINK");
    }
    // A first name other than 1.FNT marks the first font as the bad one, otherwise it is the
    // second. For 1.FNT with FOLDER this gives false, so the report must name FOLDER and carry the
    // number of the second open.
    bool first = c.font1 != "1.FNT";
    const std::string& name = first ? c.font1 : c.font2;
    fonts.expect_failed(run_in(fonts.dir.path(), {c.font1, c.font2, "41"}),
                        banner() + report(first ? line::OPEN_FONT1 : line::OPEN_FONT2,
                                          "Font file[" + name + "] open error !!\n"));
    EXPECT_TRUE(fs::is_directory(fonts.dir / "FOLDER"));
    EXPECT_FALSE(fs::exists(fonts.dir / "ABSENT.FNT"));
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

// A failure of the check stage: banner, then the report, status 1, and the
// second font as it was.
struct CheckCase {
  const char* what;
  std::string bytes1, bytes2;
  std::string out;  // after the banner
};

// The rows also fix the order of the checks. A full-width font against a half-width one differs in
// type and in width, and the type is what must be reported. Size reports come before any listing,
// table reports after the part of it that needs only the headers.
TEST(Check, Failures) {
  std::string single = fixture::font_bytes(SINGLE, 1);
  std::string full = fixture::font_bytes(DOUBLE, 1);
  // Byte 16 is the last of the 17-byte header and holds the type, where 0 and 1 are known. The
  // string is taken by value, so the shared fonts stay intact for the other rows. The values 0x80
  // and 0xFF are negative where char is signed, so they catch a comparison that only looks for
  // numbers above 1.
  auto with_type = [](std::string bytes, char type) {
    bytes[16] = type;
    return bytes;
  };
  // The largest accepted size is 32 by 32. This font breaks both limits, the next two break one
  // each by a single dot. Their rows use the same size for both fonts, or the report of differing
  // sizes would come first.
  Font big{.x_size = 40, .y_size = 40};
  Font width33{.x_size = 33, .y_size = 16};
  Font height33{.x_size = 8, .y_size = 33};
  // A row of 7 dots takes one byte just as a row of 8 does, so the glyph data is as long as that
  // of the 8-dot font and only the header shows the difference.
  Font narrow{.x_size = 7, .y_size = 16};
  Font short16{.x_size = 8, .y_size = 15};
  std::string listing2 = listing(DOUBLE, DOUBLE);
  // The area counts are known only once the tables are read, so a table failure comes after the
  // type line and before the count line. The cut relies on a double-byte listing: a single-byte
  // one has no such line, find would return npos and resize would throw.
  listing2.resize(listing2.find("Area No"));
  // The cut lengths sit on the borders. 16 bytes are one short of a header, while 17 bytes of x
  // are a complete header with a wrong identifier. 17 + 1 + 7 leaves the header, the count and 7
  // of the 8 bytes that two areas of 4 bytes need. An area with start 8150 and end 8140 is read in
  // full and then refused as broken.
  const CheckCase cases[] = {
      {"short first header", single.substr(0, 16), single,
       report(line::HEADER1, "Font file[1.FNT] read error !!\n")},
      {"empty second file", single, "",
       report(line::HEADER2, "Font file[2.FNT] read error !!\n")},
      {"second not FONTX2", single, "fontx2" + single.substr(6),
       report(line::HEADER2, "Font_id is not 'FONTX2' in font file[2.FNT].\n")},
      {"first not FONTX2", std::string(17, 'x'), single,
       report(line::HEADER1, "Font_id is not 'FONTX2' in font file[1.FNT].\n")},
      {"first type unknown", with_type(single, 2), single,
       report(line::HEADER1, "Font type is unknown in font file[1.FNT].\n")},
      {"second type unknown", single, with_type(single, '\xFF'),
       report(line::HEADER2, "Font type is unknown in font file[2.FNT].\n")},
      {"first type 0x80", with_type(single, '\x80'), single,
       report(line::HEADER1, "Font type is unknown in font file[1.FNT].\n")},
      {"types differ", full, single, report(line::TYPE_DIFF, "Font type is not same.\n")},
      {"widths differ", single, fixture::font_bytes(narrow, 1),
       report(line::SIZE_DIFF, "Font size is not same.\n")},
      {"heights differ", fixture::font_bytes(short16, 1), single,
       report(line::SIZE_DIFF, "Font size is not same.\n")},
      {"40 x 40", fixture::font_bytes(big, 1), fixture::font_bytes(big, 2),
       report(line::SIZE_OVER, "Font size is over MAX size.\n")},
      {"width 33", fixture::font_bytes(width33, 1), fixture::font_bytes(width33, 2),
       report(line::SIZE_OVER, "Font size is over MAX size.\n")},
      {"height 33", fixture::font_bytes(height33, 1), fixture::font_bytes(height33, 2),
       report(line::SIZE_OVER, "Font size is over MAX size.\n")},
      {"first table short", full.substr(0, 17 + 1 + 7), full,
       listing2 + report(line::TABLE1, "Font file[1.FNT] read error !!\n")},
      {"second table missing", full, full.substr(0, 17),
       listing2 + report(line::TABLE2, "Font file[2.FNT] read error !!\n")},
      {"first table with 8150-8140", fixture::with_area(full, 0, {0x8150, 0x8140}), full,
       listing2 + report(line::TABLE1, "Code area is broken in font file[1.FNT].\n")},
      {"second table with 8150-8140", full, fixture::with_area(full, 1, {0x8150, 0x8140}),
       listing2 + report(line::TABLE2, "Code area is broken in font file[2.FNT].\n")},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fonts fonts(c.bytes1, c.bytes2);
    // No expected text holds the range lines, so each run has to end before it reports the code it
    // was given.
    fonts.expect_failed(fonts.run("41"), banner() + c.out);
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

TEST(Listing, NamesSizesTypesAndAreaCounts) {
  // The whole output, written out here as it must be; the other tests build
  // theirs with listing(), range_lines() and the marks.
  Font bold{.name = "BOLD", .x_size = 16, .type = 1, .areas = {{0x8250, 0x8258}}};
  // The gap between the two areas is exactly the code to be merged: 8250-8252, 8253 and 8254-8258
  // become 8250-8258, which leaves one area and one mark.
  Font regular{.name = "REGULAR", .x_size = 16, .type = 1,
               .areas = {{0x8250, 0x8252}, {0x8254, 0x8258}}};
  // Width and height differ, so a listing that swapped them, or printed one of them twice, would
  // not match.
  Font abc{.name = "ABC", .x_size = 24, .y_size = 12, .type = 1,
           .areas = {{0x8140, 0x8142}, {0x8150, 0x8150}, {0x8160, 0x8160}}};
  Font twelve = abc;
  twelve.name = "LONGNAME";
  twelve.areas.clear();
  // Twelve areas of one code each, 8140, 8142 and so on to 8156. The unused code between
  // neighbours keeps them from touching. The merged code 8150 is already the ninth area, so the
  // table stays as it is and twelve marks are due.
  for (int i = 0; i < 12; ++i) twelve.areas.emplace_back(0x8140 + 2 * i, 0x8140 + 2 * i);
  Font unnamed{.name = "", .x_size = 8, .y_size = 8};
  struct {
    const char* what;
    Font f1, f2;
    const char* code;
    std::vector<Area> out_areas;
    const char* out;
  } cases[] = {
      {"the README's example: two areas joined into one", bold, regular, "8253",
       {{0x8250, 0x8258}},
       "vindrel Rev.1.1 Copyright (C) the vindrel project\n"
       "\n"
       "Font1\t\t\t\tFont2\n"
       "Fontname:[    BOLD]\t\tFontname:[ REGULAR]\n"
       "X size\t:[16]\t\t\tX size\t:[16]\n"
       "Y size\t:[16]\t\t\tY size\t:[16]\n"
       "Type\t:[\x91\x53\x8A\x70]\t\t\tType\t:[\x91\x53\x8A\x70]\n"
       "Area No\t:[001]\t\t\tArea No\t:[002]\n"
       "merge_code.start_code=[8253]\n"
       "merge_code.end_code=[8253]\n"
       ".\n"},
      {"a name of eight, width and height apart, a mark for each of 12 areas", abc, twelve,
       "8150", twelve.areas,
       "vindrel Rev.1.1 Copyright (C) the vindrel project\n"
       "\n"
       "Font1\t\t\t\tFont2\n"
       "Fontname:[     ABC]\t\tFontname:[LONGNAME]\n"
       "X size\t:[24]\t\t\tX size\t:[24]\n"
       "Y size\t:[12]\t\t\tY size\t:[12]\n"
       "Type\t:[\x91\x53\x8A\x70]\t\t\tType\t:[\x91\x53\x8A\x70]\n"
       "Area No\t:[003]\t\t\tArea No\t:[012]\n"
       "merge_code.start_code=[8150]\n"
       "merge_code.end_code=[8150]\n"
       "............\n"},
      {"single-byte, no name: no area count and no marks", unnamed, unnamed, "41", {},
       "vindrel Rev.1.1 Copyright (C) the vindrel project\n"
       "\n"
       "Font1\t\t\t\tFont2\n"
       "Fontname:[        ]\t\tFontname:[        ]\n"
       "X size\t:[08]\t\t\tX size\t:[08]\n"
       "Y size\t:[08]\t\t\tY size\t:[08]\n"
       "Type\t:[\x94\xBC\x8A\x70]\t\t\tType\t:[\x94\xBC\x8A\x70]\n"
       "merge_code.start_code=[0041]\n"
       "merge_code.end_code=[0041]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fonts fonts(c.f1, c.f2);
    Result r = fonts.run(c.code);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ("", r.err);
    // These rows hold single codes, which serve as both start and end. A range would not fail
    // here: stoi stops at the hyphen, so 41-5A would quietly count as 41 alone.
    std::uint16_t code = static_cast<std::uint16_t>(std::stoi(c.code, nullptr, 16));
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(code, code, c.out_areas), fonts.second()));
  }
}

struct MergeCase {
  const char* what;
  int type;
  std::vector<Area> areas1, areas2;  // double-byte fonts
  const char* code;
  // The range as the tool must report it, in the order given: 5a-41 is expected back with start
  // 005a and end 0041.
  std::uint16_t start, end;
  // The area table of the merged font, in ascending order even where the second font's was not.
  // Its length is also the number of marks expected, so it stays empty for single-byte fonts.
  std::vector<Area> out;
};

TEST(Merge, GlyphsAndAreasOfTheMergedFont) {
  // One code, 817F, is missing between these areas. That makes it the code that joins them, while
  // 81AD only lengthens the second and 889F touches neither.
  const std::vector<Area> two_areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}};
  // The first font must hold every code of the double-byte rows, or the merge would end with a
  // report that the code does not exist.
  const std::vector<Area> source_areas = {{0x8140, 0x81FC}, {0x889F, 0x88FC}, {0xFFF0, 0xFFFF}};
  const MergeCase cases[] = {
      {"single-byte range", 0, {}, {}, "41-5A", 0x41, 0x5A, {}},
      {"single-byte last code", 0, {}, {}, "ff", 0xFF, 0xFF, {}},
      {"single-byte reversed range", 0, {}, {}, "5a-41", 0x5A, 0x41, {}},
      {"range inside", 1, source_areas, two_areas, "8141-8150", 0x8141, 0x8150, two_areas},
      {"join two areas", 1, source_areas, two_areas, "817F", 0x817F, 0x817F, {{0x8140, 0x81AC}}},
      {"extend one", 1, source_areas, two_areas, "81ad-81b0", 0x81AD, 0x81B0,
       {{0x8140, 0x817E}, {0x8180, 0x81B0}}},
      {"open a new one", 1, source_areas, two_areas, "889F-88A0", 0x889F, 0x88A0,
       {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88A0}}},
      {"unsorted second font", 1, source_areas,
       {{0x889F, 0x88FC}, {0x8180, 0x81AC}, {0x8140, 0x817E}}, "8141", 0x8141, 0x8141,
       {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0x889F, 0x88FC}}},
      {"range up to FFFF", 1, source_areas, two_areas, "FFF0-FFFF", 0xFFF0, 0xFFFF,
       {{0x8140, 0x817E}, {0x8180, 0x81AC}, {0xFFF0, 0xFFFF}}},
      {"reversed range", 1, source_areas, two_areas, "8150-8140", 0x8150, 0x8140, two_areas},
      {"empty second table", 1, source_areas, {}, "8141-8143", 0x8141, 0x8143,
       {{0x8141, 0x8143}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    int x_size = c.type == 1 ? 16 : 8;
    Font f1{.name = "BOLD", .x_size = x_size, .type = c.type, .areas = c.areas1};
    Font f2{.name = "REGULAR", .x_size = x_size, .type = c.type, .areas = c.areas2};
    Fonts fonts(f1, f2);
    Result r = fonts.run(c.code);
    char start[8], end[8];
    // The range lines show four lower-case digits however the code was typed: ff is reported as
    // 00ff and 889F as 889f.
    std::snprintf(start, sizeof start, "%04x", c.start);
    std::snprintf(end, sizeof end, "%04x", c.end);
    // Marks count the areas written and not those read. Joining two areas into 8140-81AC prints
    // one dot. A single-byte merge prints neither a dot nor a line end.
    std::string marks = c.type == 1 ? std::string(c.out.size(), '.') + "\n" : "";
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(banner() + listing(f1, f2) + range_lines(start, end) + marks, r.out);
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(c.start, c.end, c.out), fonts.second()));
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

TEST(Merge, StaleWorkFileIsReplaced) {
  Fonts fonts(DOUBLE, DOUBLE);
  // The stale file is far longer than the merged font, whose 108 glyphs of 32 bytes make about 3.5
  // KB. If the tool wrote over it without cutting it first, the leftover x bytes would end up in
  // the second font and the comparison would fail.
  fixture::write_file(fonts.dir / WORK, std::string(100000, 'x'));
  Result r = fonts.run("8141");
  EXPECT_EQ(0, r.status);
  EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas), fonts.second()));
  EXPECT_FALSE(fs::exists(fonts.dir / WORK));
}

TEST(Merge, FontsInAnotherFolder) {
  // The work file is made in the current folder, and put in the place of the
  // second font from there: renamed on one file system, copied beside it
  // from another. Either way, nothing is left in either folder.
  Font bold = DOUBLE;
  // The first font needs 817F, the one code that the second lacks between its two areas, so that
  // merging it leaves a single area.
  bold.areas = {{0x8140, 0x81AC}};
  bool other_file_system_run = false;
  for (bool other_file_system : {false, true}) {
    SCOPED_TRACE(other_file_system ? "current folder on another file system" : "one file system");
    Fonts fonts(bold, DOUBLE);
    TempDir top;
    // Declared after top, it is destroyed before it. That order matters because the path it is
    // given lies inside top, whose folder must not go first.
    std::optional<OtherFileSystem> other;
    if (other_file_system) other.emplace(top / "cwd");
    // Without a second file system this pass cannot be made. The flag stays false and the test
    // says so at its end.
    if (other && !other->ok()) continue;
    other_file_system_run |= other_file_system;
    fs::path cwd = other ? other->path : top.path();
    Result r = run_in(cwd, {arg_path(fonts.dir / "1.FNT"), arg_path(fonts.dir / "2.FNT"), "817F"});
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x817F, 0x817F, {{0x8140, 0x81AC}}),
                                    fonts.second()));
    EXPECT_FALSE(fs::exists(cwd / WORK));
    // The whole folder is compared, so a copy left beside the font is found whatever its name.
    EXPECT_EQ((std::vector<std::string>{"1.FNT", "2.FNT"}), names_in(fonts.dir.path()));
  }
  // The pass on one file system has run by now and its failures still count; skipping only makes
  // it visible that the other pass did not take place.
  if (!other_file_system_run)
    GTEST_SKIP() << "no second file system here: neither a tmpfs can be mounted nor is "
                    "/dev/shm one";
}

// A failure of the merge stage: the report follows what was printed, status
// 1, and the second font as it was.
struct MergeFailure {
  const char* what;
  Font f1, f2;
  const char* code;
  // What must follow the listing. The range lines are not part of it, because a bad or missing
  // code is reported before they are printed.
  std::string after_listing;
};

TEST(Merge, CodeArgumentFailures) {
  const Font unsorted{.name = "BOLD", .x_size = 16, .type = 1,
                      .areas = {{0x8180, 0x81AC}, {0x8140, 0x817E}}};
  // The report quotes the start of the range even when something else is at fault. 41-5G is
  // reported as 41 although the end is malformed, and 8140-8180 as 8140 although only 817F is
  // missing. The number of digits follows the font type, two or four, so 0041 is refused for a
  // single-byte font although its value would fit.
  const MergeFailure cases[] = {
      {"single 4G", SINGLE, SINGLE, "4G",
       report(line::MERGE_CODE, "Code format error !! [4G]\n")},
      {"single 0041", SINGLE, SINGLE, "0041",
       report(line::MERGE_CODE, "Code format error !! [0041]\n")},
      {"single 41-5G", SINGLE, SINGLE, "41-5G",
       report(line::MERGE_CODE, "Code format error !! [41]\n")},
      {"single empty", SINGLE, SINGLE, "",
       report(line::MERGE_CODE, "Code format error !! []\n")},
      {"double 8140-81XY", unsorted, DOUBLE, "8140-81XY",
       report(line::MERGE_CODE, "Code format error !! [8140]\n")},
      {"double 0x41", unsorted, DOUBLE, "0x41",
       report(line::MERGE_CODE, "Code format error !! [0x41]\n")},
      {"double 81 40", unsorted, DOUBLE, "81 40",
       report(line::MERGE_CODE, "Code format error !! [81 40]\n")},
      {"double missing range", unsorted, DOUBLE, "8140-8180",
       report(line::MERGE_CODE, "Code is not exist in Font file.[8140]\n")},
      {"double missing code", unsorted, DOUBLE, "817F",
       report(line::MERGE_CODE, "Code is not exist in Font file.[817F]\n")},
  };
  for (const MergeFailure& c : cases) {
    SCOPED_TRACE(c.what);
    Fonts fonts(c.f1, c.f2);
    fonts.expect_failed(fonts.run(c.code), banner() + listing(c.f1, c.f2) + c.after_listing);
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

TEST(Merge, SecondFontTruncatedInGlyphs) {
  Fonts fonts(DOUBLE, DOUBLE);
  // 40 bytes are one glyph of 32 and a quarter of another, so the cut falls in the second area and
  // the first is still written in full. The kept copy is cut as well, since the font must be
  // compared with what the run found on disk.
  fonts.before.resize(fonts.before.size() - 40);
  fixture::write_file(fonts.dir / "2.FNT", fonts.before);
  // The report follows the first area's mark on the same line.
  fonts.expect_failed(fonts.run("8140"), banner() + listing(DOUBLE, DOUBLE) + range_lines("8140", "8140") +
                                   "." + work_report(line::GLYPHS, "read"));
  EXPECT_TRUE(fs::exists(fonts.dir / WORK));  // left for inspection
}

TEST(Merge, RefusesA256thArea) {
  Font f1{.name = "MANY", .x_size = 8, .y_size = 8, .type = 1};
  Font f2 = f1;
  // This fills both tables to the limit of 255 areas, four codes apart. The first font holds three
  // codes from each start, the second only the start itself. Code 1002 is then in the first font
  // but touches neither 1000 nor 1004 in the second, so it would need an area of its own.
  for (int i = 0; i < 255; ++i) {
    auto start = static_cast<std::uint16_t>(0x1000 + 4 * i);
    f1.areas.emplace_back(start, start + 2);
    f2.areas.emplace_back(start, start);
  }
  Fonts fonts(f1, f2);
  // The refused run must leave the second font untouched, also because the next run merges into
  // the same file.
  fonts.expect_failed(fonts.run("1002"), banner() + listing(f1, f2) + range_lines("1002", "1002") +
                                   report(line::AREA_OVER, "Code area is over MAX areas.\n"));

  // A code that extends an area still fits.
  Result r = fonts.run("1001");
  EXPECT_EQ(0, r.status) << r.out;
  std::vector<Area> out = f2.areas;
  // Code 1001 directly follows the area 1000-1000, which becomes 1000-1001; the count stays at
  // 255.
  out[0].second = 0x1001;
  EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x1001, 0x1001, out), fonts.second()));
}

TEST(Merge, ReplaceFailureKeepsBothFonts) {
  // The second font lies on a read-only file system other than the current
  // folder's, so it can be neither renamed over nor copied beside.
  TempDir dir;
  // The mount is declared after the folder that contains it, so it is destroyed first.
  Mount fonts_fs(dir / "fonts");
  if (!fonts_fs.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  std::string bytes1 = fixture::font_bytes(DOUBLE, 1);
  std::string bytes2 = fixture::font_bytes(DOUBLE, 2);
  fixture::write_file(dir / "fonts" / "1.FNT", bytes1);
  fixture::write_file(dir / "fonts" / "2.FNT", bytes2);
  // Both fonts had to be written before this point. If the file system stayed writable, the merge
  // would simply succeed, so the test cannot go on without it.
  ASSERT_TRUE(fonts_fs.remount_read_only());
  Result r = run_in(dir.path(), {"fonts/1.FNT", "fonts/2.FNT", "8141"});
  EXPECT_EQ(1, r.status);
  // Both marks and the line end come before the report: every glyph has been merged by then, and
  // only putting the result in place fails.
  EXPECT_EQ(banner() + listing(DOUBLE, DOUBLE) + range_lines("8141", "8141") + "..\n" +
                report(line::REPLACE, "Font file[fonts/2.FNT] write error !!\n"),
            r.out);
  EXPECT_TRUE(fixture::same_bytes(bytes2, fixture::read_file(dir / "fonts" / "2.FNT")));
  // The merged font is kept in the work file.
  Fonts expected(DOUBLE, DOUBLE);
  // The second pair of fonts is never run. It is built from the same glyph patterns and serves
  // only to work out the merged bytes.
  EXPECT_TRUE(fixture::same_bytes(expected.merged(0x8141, 0x8141, DOUBLE.areas),
                                  fixture::read_file(dir / WORK)));
}

}  // namespace

// A name the merge prints cannot drive the terminal that shows it: a file
// name or a code in a report as the other tools write them (one_line), a
// font's own name with its control bytes escaped and its Shift-JIS bytes
// as they stand. Windows file names hold no control characters: the file
// names are POSIX cases.
TEST(Reports, NamesCannotDriveTheTerminal) {
  // This test stands after the unnamed namespace has ended. The names of run_tool are still found,
  // because the using-directive inside that namespace carries over to the scope around it.
  struct Case {
    const char* what;
    std::string name1, name2;  // the fonts' own names
    std::string file1, file2;  // "": 1.FNT and 2.FNT, which are there
    const char* code;
    std::string out;  // after the banner; "LISTING" stands for the listing
    bool posix_only = false;
  };
  const std::string sjis = "\x93\xFA\x96\x7B";  // Japan, in Shift-JIS
  // File names and codes have every byte outside plain ASCII escaped, so U+202E becomes three
  // escapes, while a font's own name keeps its high bytes. The name field is filled after
  // escaping: ESC [ 2 J becomes seven characters and gets one space in front, and the four
  // Shift-JIS bytes with the escaped 7F make exactly eight.
  const Case cases[] = {
      {"a first font named with a line end", "A", "B", "a\nb.FNT", "", "41",
       report(line::OPEN_FONT1, "Font file[a\\x0Ab.FNT] open error !!\n"), true},
      {"a second font named with ESC, CR and U+202E", "A", "B", "",
       "\x1B[2J\r\xE2\x80\xAE.FNT", "41",
       report(line::OPEN_FONT2, "Font file[\\x1B[2J\\x0D\\xE2\\x80\\xAE.FNT] open error !!\n"),
       true},
      {"a code with a line end", "A", "B", "", "", "4\n1",
       "LISTING" + report(line::MERGE_CODE, "Code format error !! [4\\x0A1]\n")},
      {"fonts named ESC [ 2 J and in Shift-JIS", "\x1B[2J", sjis + "\x7F", "", "", "41",
       "Font1\t\t\t\tFont2\n"
       "Fontname:[ \\x1B[2J]\t\tFontname:[" + right8(sjis + "\\x7F") + "]\n"
       "X size\t:[08]\t\t\tX size\t:[08]\n"
       "Y size\t:[16]\t\t\tY size\t:[16]\n"
       "Type\t:[" + HALF + "]\t\t\tType\t:[" + HALF + "]\n"
       "merge_code.start_code=[0041]\n"
       "merge_code.end_code=[0041]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.posix_only && UNDER_WINE) continue;
    Font f1 = SINGLE, f2 = SINGLE;
    f1.name = c.name1;
    f2.name = c.name2;
    Fonts fonts(f1, f2);
    Result r = run_in(fonts.dir.path(), {c.file1.empty() ? "1.FNT" : c.file1,
                                         c.file2.empty() ? "2.FNT" : c.file2, c.code});
    std::string out = c.out;
    // Seven is the length of the placeholder. The listing is put in here because it depends on the
    // fonts of the row, which do not exist while the table is being built.
    if (out.starts_with("LISTING")) out = listing(f1, f2) + out.substr(7);
    EXPECT_EQ(banner() + out, r.out);
    // The status is derived from the expected text, so a new row whose report lacks the words
    // "error !!", such as the one for a missing code, would wrongly be expected to end with 0.
    EXPECT_EQ(out.find("error !!") == std::string::npos ? 0 : 1, r.status);
  }
}
