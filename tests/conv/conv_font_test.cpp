/*
 * Checks which code areas set_conv_areas gives a font, from the areas an input stored and the
 * codes the font really holds. Each case adds one small glyph per code, passes the stored areas
 * through ranges(), and reads the result back through pairs(), so that plain integer pairs are
 * compared, order included. The glyphs go in before the areas are set, as the outcome depends on
 * the codes held.
 */
#include <gtest/gtest.h>

#include "conv/model/conv_font.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/conv/conv_font_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using Areas = std::vector<std::pair<int, int>>;

std::vector<CodeRange> ranges(const Areas& areas) {
  std::vector<CodeRange> out;
  // The casts are needed: braces refuse to narrow an int to 16 bits.
  for (auto [start, end] : areas)
    out.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
  return out;
}

Areas pairs(const std::vector<CodeRange>& areas) {
  Areas out;
  for (const CodeRange& area : areas) out.emplace_back(area.start_code, area.end_code);
  return out;
}

// Every code of `areas` but `less`, and `more`, ascending.
std::vector<std::uint32_t> codes_of(const Areas& areas, std::vector<std::uint32_t> less = {},
                                    std::vector<std::uint32_t> more = {}) {
  // One flag per 16-bit code, so that areas out of order or overlapping still give each code once,
  // ascending. An area that ends before it starts, as {0x8200, 0x81FF}, adds nothing.
  std::vector<bool> held(0x10000, false);
  for (auto [start, end] : areas)
    for (int code = start; code <= end; ++code) held[code] = true;
  for (std::uint32_t code : less) held[code] = false;
  // Applied last, so a code in both lists ends up held.
  for (std::uint32_t code : more) held[code] = true;
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 0; code < held.size(); ++code)
    if (held[code]) codes.push_back(code);
  return codes;
}

TEST(SetConvAreas, FromTheAreasAnInputStored) {
  const Areas dosv = {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}};
  Areas every_other;  // 256 codes alone: past 255 areas
  for (int code = 0; code < 0x200; code += 2) every_other.emplace_back(code, code);
  // 256 runs are one too many, so one join is enough. All the gaps are one code wide; the lowest
  // goes, making 0000-0002, and the 254 codes from 0004 to 01FE follow it: 255 areas.
  Areas joined = {{0x0000, 0x0002}};  // the runs, the closest (the lowest first) joined
  for (int code = 4; code < 0x200; code += 2) joined.emplace_back(code, code);
  struct Case {
    const char* what;
    Areas stored;
    std::vector<std::uint32_t> codes;
    Areas areas;
  } cases[] = {
      {"none stored: the runs of codes", {}, codes_of(dosv), dosv},
      {"the same codes: the areas as they stand, in their order",
       {{0x8240, 0x8250}, {0x8140, 0x8150}}, codes_of({{0x8140, 0x8150}, {0x8240, 0x8250}}),
       {{0x8240, 0x8250}, {0x8140, 0x8150}}},
      {"the same codes: areas that touch, and an empty one",
       {{0x8140, 0x814F}, {0x8150, 0x815F}, {0x8200, 0x81FF}}, codes_of({{0x8140, 0x815F}}),
       {{0x8140, 0x814F}, {0x8150, 0x815F}, {0x8200, 0x81FF}}},
      {"the same codes: areas that overlap", {{0x8140, 0x8150}, {0x8148, 0x8160}},
       codes_of({{0x8140, 0x8160}}), {{0x8140, 0x8150}, {0x8148, 0x8160}}},
      {"a code gone splits its area", dosv, codes_of(dosv, {0x8145}),
       {{0x8140, 0x8144}, {0x8146, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}}},
      {"an area whose codes have gone goes", dosv, codes_of({{0x8140, 0x817E}, {0x8240, 0x827E}}),
       {{0x8140, 0x817E}, {0x8240, 0x827E}}},
      {"a code gone from areas out of order: in order", {{0x8240, 0x8242}, {0x8140, 0x8143}},
       codes_of({{0x8140, 0x8143}, {0x8240, 0x8242}}, {0x8142}),
       {{0x8140, 0x8141}, {0x8143, 0x8143}, {0x8240, 0x8242}}},
      {"a code gone from areas that overlap: each code once",
       {{0x8140, 0x8150}, {0x8148, 0x8160}}, codes_of({{0x8140, 0x8160}}, {0x8145}),
       {{0x8140, 0x8144}, {0x8146, 0x8150}, {0x8151, 0x8160}}},
      {"a code between two areas joins them", dosv, codes_of(dosv, {}, {0x817F}),
       {{0x8140, 0x81FC}, {0x8240, 0x827E}}},
      {"a code before an area extends it", dosv, codes_of(dosv, {}, {0x823F}),
       {{0x8140, 0x817E}, {0x8180, 0x81FC}, {0x823F, 0x827E}}},
      {"codes apart open areas", dosv, codes_of(dosv, {}, {0x8100, 0x889F}),
       {{0x8100, 0x8100}, {0x8140, 0x817E}, {0x8180, 0x81FC}, {0x8240, 0x827E}, {0x889F, 0x889F}}},
      {"past 255 areas: the runs, joined at the closest gaps", {{0x0000, 0x01FF}},
       codes_of(every_other), joined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConvFont font = new_conv_font(8, 1, true, "AREAS");
    for (std::uint32_t code : c.codes) add_conv_glyph(font, code, {0x80}, 8, 0);
    // Called once every glyph is in; stored areas stand only if they cover exactly these codes.
    set_conv_areas(font, ranges(c.stored));
    EXPECT_EQ(c.areas, pairs(font.areas));
  }
  // A font made with false for its third argument ends with no areas, even when some are handed to
  // it.
  ConvFont single = new_conv_font(8, 1, false, "SINGLE");
  add_conv_glyph(single, 0x41, {0x80}, 8, 0);
  set_conv_areas(single, ranges(dosv));
  EXPECT_TRUE(single.areas.empty());
}

}  // namespace
