/*
 * Checks how plan_codes pairs output codes with input codes, and what it reports about the glyphs
 * and codes it leaves out. Small builders make a SourceInfo for the kind of input and a PlanAsk
 * for what the user wants; plan_codes takes both with the input's code list and fills a CodePlan,
 * or returns false with an error. Most tests run a table of cases through that call and compare
 * fields of the plan. Two tests cover the shortcut for subsets: get_wanted_input_codes names the
 * input codes worth reading, and a source's codes_of returns those it holds. The last tests feed
 * glyph indices whose characters come from a list beside them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "conv/conv_plan.h"
#include "conv/input/readers.h"
#include "conv/output/writers.h"
#include "outline_builder.h"

namespace {

// The type is 1 in the cases that expect a double-byte font and 0 in the one that expects a
// single-byte font. The unicode flag has to be cleared by hand, since a default SourceInfo stands
// for a Unicode font in these tests.
SourceInfo fontx2_input(int type) {
  SourceInfo info;
  info.sjis_as_stored = true;
  info.stored_type = type;
  info.cell_stands = true;
  info.unicode = false;
  return info;
}

// Relies on the default member values of SourceInfo describing a Unicode font, so a change to
// those defaults changes what each case built on this one tests.
SourceInfo unicode_input() { return SourceInfo{}; }

// The two strings are the halves of a BDF charset name, so "JISX0208.1983" and "0" arrive
// separately here. The unicode flag is set apart from the names and is not derived from them.
SourceInfo bdf_input(const char* registry, const char* encoding, bool unicode) {
  SourceInfo info;
  info.charset_registry = registry;
  info.charset_encoding = encoding;
  info.unicode = unicode;
  return info;
}

// The plan asked for the output that the name `output` picks in the
// writers' table.
PlanAsk options_of(const char* output, std::vector<CodeRange> codes = {},
                   CodeType type = CodeType::DEFAULT) {
  // An unknown output name is reported with EXPECT because ASSERT macros can't be used in a
  // function that returns a value. Execution therefore goes on after the failure, and the null
  // check below keeps the writer from being dereferenced.
  std::string error;
  const Writer* writer = find_writer(output, false, "", error);
  EXPECT_NE(nullptr, writer) << error;
  PlanAsk ask;
  if (writer != nullptr) ask.output = writer->codes;
  ask.codes = std::move(codes);
  ask.type = type;
  return ask;
}

// Takes the ask by value, so the caller's copy stays as it was; EachOutputsOwnEncoding depends on
// that when it derives three asks from one. Both fields must be set together, because
// encoding_given is what tells a chosen encoding from the output's own default.
PlanAsk with_encoding(PlanAsk ask, Encoding encoding) {
  ask.encoding = encoding;
  ask.encoding_given = true;
  return ask;
}

// Puts the output code first and the input code second, as the case tables do. The plan's order is
// kept, so a comparison also checks that the pairs come in ascending output code.
std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_of(const CodePlan& plan) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const CodePair& p : plan.codes) pairs.emplace_back(p.out, p.in);
  return pairs;
}

// JIS X 0208 codes go to Shift-JIS by arithmetic on row and cell. For 2422, row 4 and cell 2: the
// lead byte is 81 + (4 - 1) / 2 = 82 and, the row being even, the trail byte is 9E + 2 = A0,
// giving 82A0. Private use follows a similar grid: ten lead bytes, F0 to F9, of 188 cells each
// hold 1880 characters, so U+E000 to U+E757 fit and U+E758 is left out.
TEST(PlanCodes, WhichCodesComeFromWhichGlyphs) {
  const char* const FONTX2 = "out.fnt";
  // One input code may appear in several pairs: U+2252 has the Shift-JIS codes 81E0 and 8790, and
  // a Unicode font fills both. The other way round only one pair can exist, so 81E0 supplies
  // U+2252 and the glyph at 8790 is dropped.
  struct Case {
    const char* what;
    SourceInfo info;
    std::vector<std::uint32_t> input;
    PlanAsk options;
    // Follows from the codes kept when the type is left at its default: 20 and 41 alone give
    // false, while one character with a double-byte code gives true and pushes the single-byte
    // codes out of the font.
    bool double_byte;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;  // output, input
  } cases[] = {
      {"a FONTX2 font's codes stand as they are, Shift-JIS or not", fontx2_input(1),
       {0x8140, 0x817F, 0x82A0}, options_of(FONTX2), true,
       {{0x8140, 0x8140}, {0x817F, 0x817F}, {0x82A0, 0x82A0}}},
      {"a single-byte FONTX2 font stays single-byte", fontx2_input(0), {0x41, 0xB1},
       options_of(FONTX2), false, {{0x41, 0x41}, {0xB1, 0xB1}}},
      {"FONTX2 to Unicode: the lowest code of a character wins", fontx2_input(1),
       {0x81E0, 0x82A0, 0x8790}, with_encoding(options_of(FONTX2), Encoding::UNICODE), true,
       {{0x2252, 0x81E0}, {0x3042, 0x82A0}}},
      {"Unicode to Shift-JIS: both codes of a character, no single-byte code", unicode_input(),
       {0x41, 0x2252, 0x3042}, options_of(FONTX2), true,
       {{0x81E0, 0x2252}, {0x82A0, 0x3042}, {0x8790, 0x2252}}},
      {"Unicode to single-byte Shift-JIS: ASCII and half-width katakana", unicode_input(),
       {0x41, 0x3042, 0xFF71}, options_of(FONTX2, {}, CodeType::SINGLE), false,
       {{0x41, 0x41}, {0xB1, 0xFF71}}},
      {"only codes below 100 make a single-byte font", unicode_input(), {0x20, 0x41},
       options_of(FONTX2), false, {{0x20, 0x20}, {0x41, 0x41}}},
      {"raw codes of a font that is not Unicode", bdf_input("JISX0208.1983", "0", false),
       {0x2121, 0x2422}, with_encoding(options_of(FONTX2), Encoding::RAW), true,
       {{0x2121, 0x2121}, {0x2422, 0x2422}}},
      {"Unicode codes above FFFF are left out", unicode_input(), {0x3042, 0x1F600},
       with_encoding(options_of(FONTX2), Encoding::UNICODE), true, {{0x3042, 0x3042}}},
      {"--codes keeps what it lists", fontx2_input(1), {0x8140, 0x8141, 0x8142, 0x889F},
       options_of(FONTX2, {{0x8141, 0x8141}, {0x889F, 0x88A0}}), true,
       {{0x8141, 0x8141}, {0x889F, 0x889F}}},
      {"Unicode's private use to the user-defined area", unicode_input(),
       {0xE000, 0xE757, 0xE758}, options_of(FONTX2), true, {{0xF040, 0xE000}, {0xF9FC, 0xE757}}},
      {"JIS X 0208 to Shift-JIS by rows and cells, codes off the grid left out",
       bdf_input("JISX0208.1983", "0", false), {0x2120, 0x2121, 0x2422, 0x3021, 0x7426, 0x7F21},
       options_of(FONTX2), true,
       {{0x8140, 0x2121}, {0x82A0, 0x2422}, {0x889F, 0x3021}, {0xEAA4, 0x7426}}},
      {"JIS C 6226, its old name, in any case", bdf_input("jisc6226.1978", "0", false),
       {0x3021}, options_of(FONTX2), true, {{0x889F, 0x3021}}},
      {"JIS X 0208 to Unicode: code page 932's characters", bdf_input("JISX0208.1990", "0", false),
       {0x2141, 0x2422, 0x3021}, with_encoding(options_of(FONTX2), Encoding::UNICODE), true,
       {{0x3042, 0x2422}, {0x4E9C, 0x3021}, {0xFF5E, 0x2141}}},
      {"JIS X 0201: ASCII and katakana as they stand", bdf_input("JISX0201.1976", "0", false),
       {0x01, 0x5C, 0x7E, 0xA0, 0xB1, 0xDF, 0xE0}, options_of(FONTX2, {}, CodeType::SINGLE), false,
       {{0x01, 0x01}, {0x5C, 0x5C}, {0x7E, 0x7E}, {0xB1, 0xB1}, {0xDF, 0xDF}}},
      {"JIS X 0201 to Unicode through code page 932: 5C stays U+005C",
       bdf_input("JISX0201.1976", "0", false), {0x5C, 0xB1},
       with_encoding(options_of(FONTX2, {}, CodeType::DOUBLE), Encoding::UNICODE), true,
       {{0x5C, 0x5C}, {0xFF71, 0xB1}}},
      {"JIS X 0213 plane 1 by the same arithmetic, on every row",
       bdf_input("JISX0213.2004", "1", false), {0x2121, 0x2D21, 0x7921, 0x7E7E},
       options_of(FONTX2), true,
       {{0x8140, 0x2121}, {0x8740, 0x2D21}, {0xED40, 0x7921}, {0xEFFC, 0x7E7E}}},
      // 1-1-34 is code page 932's U+FF5E; 1-2-15 is not in JIS X 0208; 1-4-87
      // is a kana with a combining mark, two characters; 1-89-1 is U+7843,
      // where code page 932's ED40 is an IBM extension, U+7E8A.
      {"JIS X 0213 to Unicode: code page 932 in JIS X 0208's rows, else Shift_JIS-2004",
       bdf_input("JISX0213.2000", "1", false), {0x2141, 0x222F, 0x2477, 0x7921},
       with_encoding(options_of(FONTX2), Encoding::UNICODE), true,
       {{0x7843, 0x7921}, {0xFF07, 0x222F}, {0xFF5E, 0x2141}}},
      {"the converter's own code page 932 BDF: Shift-JIS as it stands",
       bdf_input("MICROSOFT", "CP932", false), {0x8140, 0x817F, 0x82A0}, options_of(FONTX2), true,
       {{0x8140, 0x8140}, {0x817F, 0x817F}, {0x82A0, 0x82A0}}},
      {"code page 932 BDF to Unicode, the lowest code and the user-defined area",
       bdf_input("MICROSOFT", "CP932", false), {0x81E0, 0x82A0, 0x8790, 0xF040},
       with_encoding(options_of(FONTX2), Encoding::UNICODE), true,
       {{0x2252, 0x81E0}, {0x3042, 0x82A0}, {0xE000, 0xF040}}},
      {"a charset the system knows to Shift-JIS: each byte's character",
       bdf_input("ISO8859", "5", false), {0x41, 0xB0, 0xD0, 0x2121}, options_of(FONTX2), true,
       {{0x8440, 0xB0}, {0x8470, 0xD0}}},
      {"a charset the system knows to Unicode, by the joined name",
       bdf_input("KOI8", "R", false), {0xC1, 0xE1, 0x2121},
       with_encoding(options_of(FONTX2), Encoding::UNICODE), true,
       {{0x410, 0xE1}, {0x430, 0xC1}}},
      {"a Windows code page by its number", bdf_input("MICROSOFT", "CP1251", false), {0xC0},
       with_encoding(options_of(FONTX2), Encoding::UNICODE), true, {{0x410, 0xC0}}},
  };
  for (const Case& c : cases) {
    // The cases share the same assertion lines, so this text is what tells in a failure message
    // which of them failed.
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that no result of the case before can carry over and hide a
    // field that plan_codes fails to fill.
    CodePlan plan;
    std::string error;
    // ASSERT ends the whole test at the first refusal, so later cases don't run; the EXPECT lines
    // below it report a wrong result and go on with the next case.
    ASSERT_TRUE(plan_codes(c.options, c.info, c.input, plan, error)) << error;
    EXPECT_EQ(c.double_byte, plan.double_byte);
    EXPECT_EQ(c.codes, pairs_of(plan));
  }
}

// In the range 817E to 8180 the middle code, 817F, has a trail byte that Shift-JIS never uses. It
// names no character, so it is shown but not counted.
TEST(PlanCodes, CodesCountedAsMissingAndShown) {
  // Only codes that name a character count, whatever the input; the codes
  // shown are all those asked for in the output's space. A double-byte
  // Shift-JIS font from another font has no single-byte code.
  struct Case {
    const char* what;
    SourceInfo info;
    std::vector<CodeRange> codes;
    // Both lists are expected in ascending order without duplicates, even when the ranges overlap.
    // The codes counted are not just those the input lacks: in the last case the input holds 8140
    // and it is still counted.
    std::vector<std::uint32_t> counted, shown;
  } cases[] = {
      {"FONTX2 input", fontx2_input(1), {{0x817E, 0x8180}}, {0x817E, 0x8180},
       {0x817E, 0x817F, 0x8180}},
      {"another font", unicode_input(), {{0x817E, 0x8180}}, {0x817E, 0x8180},
       {0x817E, 0x817F, 0x8180}},
      {"another font, a single-byte code in a double-byte font", unicode_input(),
       {{0x41, 0x41}, {0x82A0, 0x82A0}}, {0x82A0}, {0x82A0}},
      {"ranges that overlap or come in any order, each code once", fontx2_input(1),
       {{0x8142, 0x8142}, {0x8140, 0x8141}, {0x8141, 0x8142}}, {0x8140, 0x8141, 0x8142},
       {0x8140, 0x8141, 0x8142}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodePlan plan;
    std::string error;
    // The double-byte type is asked for in each case, which is why 41 is neither counted nor shown
    // in the third one. The input codes are the same throughout; what changes is the kind of input
    // and the ranges.
    ASSERT_TRUE(plan_codes(options_of("out.fnt", c.codes, CodeType::DOUBLE), c.info,
                           {0x8140, 0x82A0}, plan, error))
        << error;
    EXPECT_EQ(c.counted, plan.counted);
    EXPECT_EQ(c.shown, plan.shown);
    EXPECT_FALSE(plan.whole_rows);
  }
  // Without --codes nothing was asked for by code, so no code can be counted as absent. The plan
  // then asks for whole rows, where the cases above, which all give ranges, expect the flag to be
  // false.
  CodePlan plan;
  std::string error;
  ASSERT_TRUE(plan_codes(options_of("out.png"), fontx2_input(1), {0x8140}, plan, error));
  EXPECT_TRUE(plan.whole_rows);
  EXPECT_TRUE(plan.counted.empty());
}

// Raw output is the one encoding whose charset name depends on the input: a BDF font passes on its
// own registry and encoding, and a FONTX2 font gets FONTX2 and RAW. The names are filled in for a
// FONTX2 output too, not just for BDF.
TEST(PlanCodes, EncodingAndBdfCharset) {
  struct Case {
    const char* what;
    SourceInfo info;
    PlanAsk options;
    Encoding encoding;
    const char *registry, *encoding_name;
  } cases[] = {
      {"BDF output is Unicode unless asked", fontx2_input(1), options_of("out.bdf"),
       Encoding::UNICODE, "ISO10646", "1"},
      {"Shift-JIS BDF", unicode_input(),
       with_encoding(options_of("out.bdf"), Encoding::SJIS), Encoding::SJIS, "MICROSOFT",
       "CP932"},
      {"raw codes of a FONTX2 font", fontx2_input(1),
       with_encoding(options_of("out.bdf"), Encoding::RAW), Encoding::RAW, "FONTX2", "RAW"},
      {"raw codes of a BDF font keep its charset", bdf_input("JISX0208.1983", "0", false),
       with_encoding(options_of("out.bdf"), Encoding::RAW), Encoding::RAW,
       "JISX0208.1983", "0"},
      {"FONTX2 output is Shift-JIS", unicode_input(), options_of("out.fnt"),
       Encoding::SJIS, "MICROSOFT", "CP932"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodePlan plan;
    std::string error;
    // 8140 is the Shift-JIS code and 3000 the Unicode code of the ideographic space. With both in
    // the list, Shift-JIS and Unicode inputs alike hold a glyph that can be mapped, so no case is
    // refused for lack of codes.
    ASSERT_TRUE(plan_codes(c.options, c.info, {0x8140, 0x3000}, plan, error)) << error;
    EXPECT_EQ(c.encoding, plan.encoding);
    EXPECT_EQ(c.registry, plan.charset_registry);
    EXPECT_EQ(c.encoding_name, plan.charset_encoding);
  }
}

// Walks the writers' table itself, so a writer added there is checked without a change here. A new
// one whose default is neither of the two expected below makes this test fail.
TEST(PlanCodes, EachOutputsOwnEncoding) {
  // Without --encoding, BDF is Unicode and every other output Shift-JIS;
  // with it, --encoding's.
  for (const Writer* row : get_writers()) {
    const Writer& writer = *row;
    // Writers with map set are passed over, so neither rule below is checked for them.
    if (writer.map) continue;
    SCOPED_TRACE(writer.name);
    // The extension carries its own dot, so the result is a name such as "out.bdf". Only the first
    // extension of each writer is tried.
    const std::string output = std::string("out") + writer.extensions[0];
    const PlanAsk ask = options_of(output.c_str());
    EXPECT_EQ(output == "out.bdf" ? Encoding::UNICODE : Encoding::SJIS, get_output_encoding(ask));
    for (Encoding given : {Encoding::SJIS, Encoding::UNICODE, Encoding::RAW})
      EXPECT_EQ(given, get_output_encoding(with_encoding(ask, given)));
  }
}

// The areas are listed with 8240 before 8140, and the plan is expected to return them in that same
// order, neither sorted nor merged.
TEST(PlanCodes, TheInputsAreasWhereItsCodesAreTheOutputs) {
  // A yaff text's for every output, a FONTX2 font's for its text alone; not
  // where codes are mapped or the output is single-byte.
  const std::vector<CodeRange> areas = {{0x8240, 0x8250}, {0x8140, 0x8150}};
  // The two inputs differ in areas_stand alone, and it is set for the text only. That one flag
  // decides whether the areas reach a FONTX2 or a BDF output; the FONTX2 font's reach only its
  // yaff text.
  SourceInfo text = fontx2_input(1), font = fontx2_input(1);
  text.areas_stand = true;
  text.areas = font.areas = areas;
  struct Case {
    const char* what;
    SourceInfo info;
    PlanAsk options;
    // The areas expected in the plan; an empty list means that the plan must drop those of the
    // input.
    std::vector<CodeRange> areas;
  } cases[] = {
      {"yaff to FONTX2", text, options_of("out.fnt"), areas},
      {"yaff to BDF of raw codes", text, with_encoding(options_of("out.bdf"), Encoding::RAW),
       areas},
      {"yaff to FONTX2 of Unicode codes", text,
       with_encoding(options_of("out.fnt"), Encoding::UNICODE), {}},
      {"yaff to a single-byte font", text, options_of("out.fnt", {}, CodeType::SINGLE), {}},
      {"FONTX2 to yaff", font, options_of("out.yaff"), areas},
      {"FONTX2 to FONTX2", font, options_of("out.fnt"), {}},
      {"FONTX2 to a sheet", font, options_of("out.png"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodePlan plan;
    std::string error;
    ASSERT_TRUE(plan_codes(c.options, c.info, {0x8140, 0x82A0}, plan, error)) << error;
    // Must stop the test on a difference in size, as the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(c.areas.size(), plan.areas.size());
    for (std::size_t i = 0; i < c.areas.size(); ++i) {
      EXPECT_EQ(c.areas[i].start_code, plan.areas[i].start_code);
      EXPECT_EQ(c.areas[i].end_code, plan.areas[i].end_code);
    }
  }
}

// In the first case 8540 and 85A0 name no character, 8790 repeats the U+2252 that 81E0 already
// gave, and 81E0 and 82A0 are kept: 2 + 1 + 2 accounts for the five glyphs. In the cases without
// --codes the counts and the codes kept add up to the input in this way, so a glyph left out is
// counted under exactly one reason.
TEST(PlanCodes, CountsTheGlyphsTheOutputCannotHold) {
  // Each input glyph that the plan leaves out, under its reason: its code
  // has no code in the encoding, or one a lower code took (both only
  // without --codes), its code lies above FFFF, or outside the output's
  // space.
  struct Case {
    const char* what;
    SourceInfo info;
    std::vector<std::uint32_t> input;
    PlanAsk options;
    // A code above FFFF falls under beyond_16_bits only where the output keeps Unicode codes. In
    // Shift-JIS the same U+1F600 is a character without a code and adds to no_code instead, as the
    // third case expects.
    int no_code, shared_code, beyond_16_bits, out_of_space;
    // Compared with the number of pairs in the plan. That is a count of output codes rather than
    // of glyphs, and the two can differ where a character has two codes.
    std::size_t kept;
  } cases[] = {
      {"FONTX2 to Unicode: codes of no character (row 9), a character's second code",
       fontx2_input(1), {0x81E0, 0x82A0, 0x8540, 0x85A0, 0x8790},
       with_encoding(options_of("out.bdf"), Encoding::UNICODE), 2, 1, 0, 0, 2},
      {"with --codes the glyphs of no code were not asked for", fontx2_input(1),
       {0x81E0, 0x82A0, 0x8540, 0x8790},
       with_encoding(options_of("out.bdf", {{0x3042, 0x3042}}), Encoding::UNICODE), 0, 0, 0, 0,
       1},
      {"Unicode to Shift-JIS: characters code page 932 lacks, a single-byte code",
       unicode_input(), {0x41, 0x100, 0x3042, 0x1F600}, options_of("out.fnt"), 2, 0, 0, 1, 1},
      {"Unicode kept in FONTX2: a code above FFFF", unicode_input(), {0x41, 0x3042, 0x1F600},
       with_encoding(options_of("out.fnt"), Encoding::UNICODE), 0, 0, 1, 0, 2},
      {"single-byte Shift-JIS: a double-byte code", unicode_input(), {0x41, 0x3042, 0xFF71},
       options_of("out.fnt", {}, CodeType::SINGLE), 0, 0, 0, 1, 2},
      {"a code asked for outside the space is counted", unicode_input(), {0x41, 0x3042},
       options_of("out.fnt", {{0x41, 0x41}, {0x82A0, 0x82A0}}, CodeType::SINGLE), 0, 0, 0, 1, 1},
      {"a charset's codes above FF and bytes of no character", bdf_input("ISO8859", "7", false),
       {0x41, 0xAE, 0x100}, with_encoding(options_of("out.bdf"), Encoding::UNICODE), 2, 0, 0, 0,
       1},
      {"JIS X 0208 codes off the grid", bdf_input("JISX0208.1983", "0", false),
       {0x2422, 0x7F7F}, options_of("out.fnt"), 1, 0, 0, 0, 1},
      {"raw codes keep every glyph", fontx2_input(1), {0x8540, 0x85A0},
       with_encoding(options_of("out.bdf"), Encoding::RAW), 0, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodePlan plan;
    std::string error;
    ASSERT_TRUE(plan_codes(c.options, c.info, c.input, plan, error)) << error;
    EXPECT_EQ(c.no_code, plan.no_code);
    EXPECT_EQ(c.shared_code, plan.shared_code);
    EXPECT_EQ(c.beyond_16_bits, plan.beyond_16_bits);
    EXPECT_EQ(c.out_of_space, plan.out_of_space);
    EXPECT_EQ(c.kept, plan.codes.size());
  }
}

// Two kinds of refusal are covered: a charset that can't be turned into characters, where raw
// codes are the way out, and a mapping that works but leaves no code in the requested space. For
// the latter, 'A' and 'B' have only single-byte codes, so a double-byte font would be empty.
TEST(PlanCodes, Refusals) {
  struct Case {
    const char* what;
    SourceInfo info;
    std::vector<std::uint32_t> input;
    PlanAsk options;
    const char* error;
  } cases[] = {
      {"a charset neither the rules nor the system know", bdf_input("JISX0212.1990", "0", false),
       {0x2121}, options_of("out.fnt"),
       "the input's codes are not Unicode; give --encoding raw to keep them"},
      {"JIS X 0213 plane 2", bdf_input("JISX0213.2004", "2", false), {0x2121},
       options_of("out.fnt"),
       "the input's codes are not Unicode; give --encoding raw to keep them"},
      {"codes of no charset", bdf_input("", "", false), {0x41},
       with_encoding(options_of("out.fnt"), Encoding::UNICODE),
       "the input's codes are not Unicode; give --encoding raw to keep them"},
      {"a charset name with converter options", bdf_input("ISO8859", "2//IGNORE", false), {0x41},
       with_encoding(options_of("out.fnt"), Encoding::UNICODE),
       "the input's codes are not Unicode; give --encoding raw to keep them"},
      {"no double-byte code", unicode_input(), {0x41, 0x42},
       options_of("out.fnt", {}, CodeType::DOUBLE),
       "no glyph of the input has a code in this encoding; try --type single"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodePlan plan;
    std::string error;
    EXPECT_FALSE(plan_codes(c.options, c.info, c.input, plan, error));
    // Compares the full text, so the wording of a message, with the option it suggests, is part of
    // what is tested.
    EXPECT_EQ(c.error, error);
  }
}

// The codes of `all` that `wanted` lists too.
std::vector<std::uint32_t> common_codes(const std::vector<std::uint32_t>& all,
                                        const std::vector<std::uint32_t>& wanted) {
  // set_intersection needs both lists in ascending order and returns its result in that order.
  // Each list written in these tests has to stay sorted, and so do the codes that a source
  // returns.
  std::vector<std::uint32_t> common;
  std::set_intersection(all.begin(), all.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(common));
  return common;
}

// The inputs that can be narrowed are Unicode fonts and raw codes, where the codes asked for lead
// straight back to input codes. Asking for 8790 gives U+2252, while 8540 names no character and
// adds nothing. In the single-byte case 82A0 still gives U+3042, although it can't be in the font:
// without that glyph the narrowed plan would count one fewer out of the space.
TEST(PlanCodes, ASubsetIsPlannedFromTheCodesItWantsAsFromAllOfThem) {
  // Where --codes tells which input codes may give its glyphs, the plan of
  // those the input holds is the plan of every code it holds: the same
  // glyphs, counts, codes counted missing and shown. Elsewhere every code
  // is needed.
  const std::vector<std::uint32_t> unicode_codes = {0x41, 0x5C, 0xA5, 0x2252, 0x3000, 0x3042,
                                                    0x4E9C, 0xE000, 0xFF5E, 0x1F600};
  struct Case {
    const char* what;
    SourceInfo info;
    std::vector<std::uint32_t> input;
    PlanAsk options;
    bool narrowed;
    // Ascending and without duplicates, though the ranges asked for may overlap or be out of
    // order. It can list codes the input doesn't hold, such as 3041 in the first case.
    std::vector<std::uint32_t> wanted;
  } cases[] = {
      {"Unicode in Unicode: the codes asked for, held or not", unicode_input(), unicode_codes,
       options_of("out.bdf", {{0x3041, 0x3042}, {0x40, 0x41}, {0x41, 0x41}}), true,
       {0x40, 0x41, 0x3041, 0x3042}},
      {"Unicode in Shift-JIS: both codes of U+2252, one asked for, and a code of none",
       unicode_input(), unicode_codes,
       options_of("out.fnt", {{0x8790, 0x8790}, {0x82A0, 0x82A1}, {0x8540, 0x8540}}), true,
       {0x2252, 0x3042, 0x3043}},
      {"Unicode in single-byte Shift-JIS: 5C is U+005C, and a code outside the space",
       unicode_input(), unicode_codes,
       options_of("out.fnt", {{0x5C, 0x5C}, {0x82A0, 0x82A0}}, CodeType::SINGLE), true,
       {0x5C, 0x3042}},
      {"Unicode in Shift-JIS: the user-defined area and U+FF5E", unicode_input(),
       unicode_codes, options_of("out.fnt", {{0xF040, 0xF040}, {0x8160, 0x8160}}), true,
       {0xE000, 0xFF5E}},
      {"raw codes of a font that is not Unicode", bdf_input("JISX0208.1983", "0", false),
       {0x2121, 0x2422, 0x3021}, with_encoding(options_of("out.fnt", {{0x2422, 0x2423}}),
                                               Encoding::RAW),
       true, {0x2422, 0x2423}},
      {"a FONTX2 font's codes need all of them", fontx2_input(1), {0x8140, 0x82A0},
       options_of("out.fnt", {{0x82A0, 0x82A0}}), false, {}},
      {"JIS X 0208 codes need all of them", bdf_input("JISX0208.1983", "0", false),
       {0x2121, 0x2422}, options_of("out.fnt", {{0x82A0, 0x82A0}}), false, {}},
      {"without --codes every code is needed", unicode_input(), unicode_codes,
       options_of("out.fnt"), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with a code that no case expects, so the comparison also shows that the function
    // replaces what was there. It must leave the list empty even when it returns false.
    std::vector<std::uint32_t> wanted = {0x1};
    EXPECT_EQ(c.narrowed, get_wanted_input_codes(c.options, c.info, wanted));
    EXPECT_EQ(c.wanted, wanted);
    // A false result means that every input code is needed, so there is no smaller plan to
    // compare.
    if (!c.narrowed) continue;
    CodePlan all, narrowed;
    std::string error;
    ASSERT_TRUE(plan_codes(c.options, c.info, c.input, all, error)) << error;
    // The wanted list is cut down to the codes in the input first, since plan_codes takes the
    // codes that a font holds.
    ASSERT_TRUE(plan_codes(c.options, c.info, common_codes(c.input, wanted), narrowed, error))
        << error;
    // Two empty plans would be equal in every comparison below and prove nothing, so the full plan
    // must hold at least one code.
    EXPECT_FALSE(all.codes.empty());
    EXPECT_EQ(pairs_of(all), pairs_of(narrowed));
    EXPECT_EQ(all.double_byte, narrowed.double_byte);
    EXPECT_EQ(all.encoding, narrowed.encoding);
    EXPECT_EQ(all.beyond_16_bits, narrowed.beyond_16_bits);
    EXPECT_EQ(all.no_code, narrowed.no_code);
    EXPECT_EQ(all.shared_code, narrowed.shared_code);
    EXPECT_EQ(all.out_of_space, narrowed.out_of_space);
    EXPECT_EQ(all.counted, narrowed.counted);
    EXPECT_EQ(all.shown, narrowed.shown);
    EXPECT_EQ(all.charset_registry, narrowed.charset_registry);
    EXPECT_EQ(all.charset_encoding, narrowed.charset_encoding);
  }
}

TEST(PlanCodes, AnOutlineFontGivesTheCodesOfASubsetItHolds) {
  // An outline font looks a few codes up one by one and walks its codes for
  // many: either way the codes it holds of those wanted, held or not, the
  // first and last of the font, beyond the basic plane or none.
  builder::OutlineFont font;
  // The glyphs share one shape, since only their codes are looked at. FFFD is the highest code in
  // the font, which leaves FFFF and 10000 as codes past its end.
  for (std::uint16_t code : {0x20, 0x41, 0x42, 0x3042, 0x4E9C, 0xE000, 0xFFFD})
    font.glyphs.push_back({code, 1000, {{0, 0, 500, 500}}});
  Input input;
  input.path = input.name = "font.ttf";
  input.bytes = builder::ttf_bytes(font);
  Status error;
  std::unique_ptr<Source> source = find_reader("FreeType")->open(input, 0, error);
  ASSERT_NE(nullptr, source) << error.to_string();
  const std::vector<std::uint32_t> all = source->codes();
  // Fixes the starting point: if the reader dropped or added a code, the expected lists below,
  // which are derived from this one, would be wrong in the same way and the error could go unseen.
  ASSERT_EQ(font.glyphs.size(), all.size());
  // Every code from 0 to FFFF, the index being the code. This is the long list of the cases, set
  // against others of eight codes or fewer.
  std::vector<std::uint32_t> every(0x10000);
  for (std::uint32_t code = 0; code < every.size(); ++code) every[code] = code;
  const std::vector<std::vector<std::uint32_t>> cases = {
      {},
      {0x0},
      {0x20, 0x41},
      {0x40, 0x41, 0x43, 0x3041, 0x3042, 0xFFFD, 0xFFFF, 0x1F600},
      {0x21, 0x4E9B, 0x10000},
      every,
  };
  for (const std::vector<std::uint32_t>& wanted : cases) {
    // The cases have no names, but their sizes all differ (0, 1, 2, 8, 3 and 65536), so the size
    // is enough to tell them apart.
    SCOPED_TRACE(wanted.size());
    EXPECT_EQ(common_codes(all, wanted), source->codes_of(wanted));
  }
  // The font has no code above FFFF, so asking for all of that range must return its full list.
  // This compares with the list directly, without common_codes in between.
  EXPECT_EQ(all, source->codes_of(every));
}

// ---- Codes through the characters an input lists (a PC Screen Font's table) ----

// A PC Screen Font's info: glyph indices, characters from its table.
SourceInfo listed(std::vector<SourceChar> characters) {
  // Each entry pairs a glyph index with one character, and a glyph may have several entries or
  // none. The unicode flag must be false, or the indices would be taken for character codes.
  SourceInfo info;
  info.width = 8;
  info.height = 16;
  info.unicode = false;
  info.characters = std::move(characters);
  return info;
}

// Both glyphs list 'A', and the lower index gets it; glyph 1 still serves 'B'. Glyph 0 gives two
// codes in the Unicode plan, 41 and 3042. Glyph 2 has no character and so turns up only in the raw
// plan. With the default type the Shift-JIS font is single-byte, although U+3042 has the code
// 82A0.
TEST(ConsoleReaders, ThePlanReadsListedCharactersTheFirstGlyphWinning) {
  // Glyph 0 is 'A' and U+3042, glyph 1 'A' again and 'B', glyph 2 nothing.
  const SourceInfo info = listed({{0, 0x41}, {0, 0x3042}, {1, 0x41}, {1, 0x42}});
  const std::vector<std::uint32_t> glyphs = {0, 1, 2};
  struct Case {
    const char* what;
    Encoding encoding;
    CodeType type;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;  // output, glyph
  };
  const Case cases[] = {
      {"Shift-JIS, single-byte", Encoding::SJIS, CodeType::DEFAULT, {{0x41, 0}, {0x42, 1}}},
      {"Shift-JIS, double-byte", Encoding::SJIS, CodeType::DOUBLE, {{0x82A0, 0}}},
      {"Unicode", Encoding::UNICODE, CodeType::DOUBLE, {{0x41, 0}, {0x42, 1}, {0x3042, 0}}},
      {"raw: the indices", Encoding::RAW, CodeType::DEFAULT, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No output or code ranges are set, so the encoding and the type are all that differ from a
    // default ask.
    PlanAsk ask;
    ask.encoding = c.encoding;
    ask.encoding_given = true;
    ask.type = c.type;
    CodePlan plan;
    std::string error;
    ASSERT_TRUE(plan_codes(ask, info, glyphs, plan, error)) << error;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
    for (const CodePair& pair : plan.codes) codes.emplace_back(pair.out, pair.in);
    EXPECT_EQ(c.codes, codes);
  }
}

TEST(ConsoleReaders, AGlyphIsLeftOutOnlyWhenNoneOfItsCharactersIsKept) {
  // Glyph 0 is 'A' and U+0391 (Shift-JIS 839F, outside a single-byte
  // font), glyph 1 U+00E9 (no code in code page 932), glyph 2 U+03B1 (83BF),
  // glyph 3 nothing: one glyph kept, one of no code, one out of the space,
  // and glyph 3, whose characters are none, of no code too.
  const SourceInfo info = listed({{0, 0x41}, {0, 0x391}, {1, 0xE9}, {2, 0x3B1}});
  // The encoding is not given, so the default applies, and the counts below are those of a
  // Shift-JIS font.
  PlanAsk ask;
  ask.type = CodeType::SINGLE;
  CodePlan plan;
  std::string error;
  ASSERT_TRUE(plan_codes(ask, info, {0, 1, 2, 3}, plan, error)) << error;
  // Has to stop the test on any other size, because the next line reads the first pair.
  ASSERT_EQ(1u, plan.codes.size());
  EXPECT_EQ(0x41u, plan.codes[0].out);
  EXPECT_EQ(2, plan.no_code);
  // Only glyph 2 counts. U+0391 is out of the space as well, but its glyph is kept through 'A', so
  // the counts go by glyph and not by character.
  EXPECT_EQ(1, plan.out_of_space);
}

// An empty character list leaves the indices with no meaning as characters, so the default
// encoding is refused with the message used for an unknown charset. Raw needs no characters and
// keeps both indices.
TEST(ConsoleReaders, WithNoCharactersListedOnlyRawCodesArePlanned) {
  PlanAsk ask;
  CodePlan plan;
  std::string error;
  EXPECT_FALSE(plan_codes(ask, listed({}), {0, 1}, plan, error));
  EXPECT_EQ("the input's codes are not Unicode; give --encoding raw to keep them", error);
  ask.encoding = Encoding::RAW;
  ask.encoding_given = true;
  EXPECT_TRUE(plan_codes(ask, listed({}), {0, 1}, plan, error)) << error;
  EXPECT_EQ(2u, plan.codes.size());
}

}  // namespace

