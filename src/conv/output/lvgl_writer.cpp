// A converted font as an LVGL C font: the lv_font_t that LVGL 8 and 9
// compile as it stands, in the shape of the fonts LVGL's own converter
// writes with 1 bit a dot, no compression and no kerning: the glyphs'
// bitmaps cropped to their ink, their descriptions, the character maps,
// and the font's descriptors.
#include <cstdio>
#include <string>

#include "conv/model/c_names.h"
#include "conv/output/csource_writer.h"
#include "conv/output/lvgl_font.h"
#include "conv/output/output.h"
#include "conv/output/writers.h"
#include "text/ascii.h"

namespace {

// Builds the whole C source in memory as one string and writes it with a single put_text().
// Control enters at put_lvgl(), which plans the character maps, checks LVGL's limits, and only
// then lets put_conv_output() open the output and call wrt_lvgl(). That function joins the parts
// in the order C needs, each array ahead of the descriptor that names it. Glyph ids tie the parts
// together: the maps count them from 1 in glyph order, so the descriptions must keep that order,
// after a reserved entry 0.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/lvgl_writer.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// `bytes` as C, twelve a line, each line indented and ending in a comma.
std::string c_bytes(const std::vector<unsigned char>& bytes) {
  std::string out;
  char hex[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%02x,", bytes[i]);
    out += (i % 12 == 0 ? "    " : " ") + std::string(hex);
    // The second test ends a short last line: 13 bytes make a line of 12 and a line of 1. No bytes
    // give an empty string, without a line break.
    if (i % 12 == 11 || i + 1 == bytes.size()) out += "\n";
  }
  return out;
}

// The values of a map's list, laid out as c_bytes() does it, in hex or decimal. The cast makes
// 8-bit and 16-bit values alike the unsigned int that both formats expect.
template <typename T>
std::string c_list(const std::vector<T>& values, bool hex) {
  std::string out;
  char text[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(text, sizeof text, hex ? "0x%x," : "%u,", static_cast<unsigned>(values[i]));
    out += (i % 12 == 0 ? "    " : " ") + std::string(text);
    if (i % 12 == 11 || i + 1 == values.size()) out += "\n";
  }
  return out;
}

const char* cmap_type_name(LvglCmapType type) {
  switch (type) {
    case LvglCmapType::FORMAT0_FULL:
      return "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL";
    case LvglCmapType::SPARSE_FULL:
      return "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL";
    case LvglCmapType::FORMAT0_TINY:
      return "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY";
    default:
      return "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY";
  }
}

// The comment that heads the file.
std::string lvgl_comment(const ConvFont& source, const DisplayFont& font,
                         const std::string& symbol) {
  // front() and back() need at least one glyph; an empty font must not get this far.
  const DisplayGlyph &first = font.glyphs.front(), &last = font.glyphs.back();
  return "/* " + symbol + ": the font \"" + c_comment_name(source.header.font_name) +
         "\" as an LVGL font, " + std::to_string(font.glyphs.size()) + " glyphs of " +
         get_char_name(first.code) + "-" + get_char_name(last.code) + ",\n * a line of " +
         std::to_string(font.line_height) + " dots, " +
         std::to_string(font.line_height - font.ascent) +
         " below the baseline; 1 bit a dot, no compression, no kerning.\n"
         " * Declare it with LV_FONT_DECLARE(" + symbol + "). Made by vindrel-conv. */\n";
}

// The bitmaps and the glyphs' descriptions; `large` is set when a glyph
// or the bitmaps need LVGL's large format.
std::string lvgl_glyphs(const DisplayFont& font, bool& large) {
  std::string bitmaps =
      "/* The glyphs' bitmaps, each cropped to its ink, its rows one after another. */\n"
      "static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {\n";
  std::string descriptions =
      "/* Each glyph's bitmap, advance (in 1/16 dots), box, and the box's offset from the\n"
      " * pen and from the baseline (upwards). */\n"
      "static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {\n"
      "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} "
      "/* id = 0 reserved */,\n";
  std::size_t index = 0;
  large = false;
  for (const DisplayGlyph& glyph : font.glyphs) {
    // The box's bottom edge against the baseline, upwards positive: a top of 10 and a height of 12
    // give -2, two rows below the baseline.
    const int ofs_y = glyph.top - glyph.height;
    // The small format keeps the offsets in signed 8 bits and the advance in 12 bits of
    // sixteenths. An advance of 255 dots gives 4080 and fits; 256 gives 4096 and needs the large
    // format. Once set, the flag stays set for the rest of the glyphs.
    large = large || glyph.left < -128 || glyph.left > 127 || ofs_y < -128 || ofs_y > 127 ||
            glyph.advance * 16 > 4095;
    const std::string shown = get_shown_char(glyph.code);
    bitmaps += "    /* " + get_char_name(glyph.code) + (shown.empty() ? "" : " " + shown) + " */\n" +
               c_bytes(glyph.bits);
    // Room for the longest line: 79 fixed characters, 20 digits of a 64-bit index and five ints of
    // up to 11 characters make 154, and the final null 155. A longer format string needs a larger
    // buffer, or snprintf() cuts the line short.
    char line[160];
    std::snprintf(line, sizeof line,
                  "    {.bitmap_index = %zu, .adv_w = %d, .box_w = %d, .box_h = %d, "
                  ".ofs_x = %d, .ofs_y = %d},\n",
                  index, glyph.advance * 16, glyph.width, glyph.height, glyph.left, ofs_y);
    descriptions += line;
    // Advances by the bytes just written, so bitmap_index stays the glyph's start in glyph_bitmap.
    // A blank glyph adds none and shares its index with the glyph after it.
    index += glyph.bits.size();
  }
  // An empty array is no C: a font of blank glyphs keeps one byte.
  if (index == 0) bitmaps += "    0x00,\n";
  // The small format's bitmap_index has 20 bits. By now `index` is the total of all bitmaps, which
  // no glyph's start exceeds, so a total below 1048576 keeps every start within them.
  large = large || index >= (1u << 20);
  return bitmaps + "};\n\n" + descriptions + "};\n";
}

// The maps as C: `lists` gathers the arrays and `heads` the entries that point to them, and the
// arrays go out first because C needs them declared before use. The codes 65 to 90 alone, for
// example, plan to one FORMAT0_TINY map with range_start 65, range_length 26 and glyph_id_start 1,
// both pointers NULL and list_length 0.
std::string lvgl_cmaps(const std::vector<LvglCmap>& cmaps) {
  std::string lists, heads;
  for (std::size_t i = 0; i < cmaps.size(); ++i) {
    const LvglCmap& cmap = cmaps[i];
    // The map's place in the array, put into the names of its lists to keep them distinct within
    // the file.
    const std::string n = std::to_string(i);
    std::string unicode_list = "NULL", ids = "NULL";
    if (!cmap.unicode_list.empty()) {
      unicode_list = "unicode_list_" + n;
      lists += "static const uint16_t " + unicode_list + "[] = {\n" +
               c_list(cmap.unicode_list, true) + "};\n\n";
    }
    if (!cmap.glyph_id_ofs.empty()) {
      ids = "glyph_id_ofs_list_" + n;
      lists += "static const uint8_t " + ids + "[] = {\n" + c_list(cmap.glyph_id_ofs, false) +
               "};\n\n";
    }
    heads += "    {\n        .range_start = " + std::to_string(cmap.range_start) +
             ", .range_length = " + std::to_string(cmap.range_length) +
             ", .glyph_id_start = " + std::to_string(cmap.glyph_id_start) +
             ",\n        .unicode_list = " + unicode_list + ", .glyph_id_ofs_list = " + ids +
             ", .list_length = " + std::to_string(cmap.list_length()) +
             ", .type = " + cmap_type_name(cmap.type) + "\n    }" +
             (i + 1 < cmaps.size() ? ",\n" : "\n");
  }
  return "/* The characters' glyph ids. */\n" + lists +
         "static const lv_font_fmt_txt_cmap_t cmaps[] = {\n" + heads + "};\n";
}

// The descriptors: the font's data, and the public lv_font_t.
std::string lvgl_descriptors(const DisplayFont& font, const std::vector<LvglCmap>& cmaps,
                             const std::string& symbol) {
  const std::string cmap_num = std::to_string(cmaps.size());
  // The #if lines are part of the text, so the choice between LVGL versions falls when the font is
  // compiled, not here. Members that only some versions have must stay inside their condition.
  // `base_line` counts from the line's bottom: a line of 16 dots with an ascent of 14 gives 2.
  return "#if LVGL_VERSION_MAJOR == 8\n"
         "static lv_font_fmt_txt_glyph_cache_t cache;\n"
         "#endif\n\n"
         "#if LVGL_VERSION_MAJOR >= 8\n"
         "static const lv_font_fmt_txt_dsc_t font_dsc = {\n"
         "#else\n"
         "static lv_font_fmt_txt_dsc_t font_dsc = {\n"
         "#endif\n"
         "    .glyph_bitmap = glyph_bitmap,\n"
         "    .glyph_dsc = glyph_dsc,\n"
         "    .cmaps = cmaps,\n"
         "    .kern_dsc = NULL,\n"
         "    .kern_scale = 0,\n"
         "    .cmap_num = " + cmap_num + ",\n"
         "    .bpp = 1,\n"
         "    .kern_classes = 0,\n"
         "    .bitmap_format = 0,\n"
         "#if LVGL_VERSION_MAJOR == 8\n"
         "    .cache = &cache\n"
         "#endif\n"
         "};\n\n"
         "#if LVGL_VERSION_MAJOR >= 8\n"
         "const lv_font_t " + symbol + " = {\n"
         "#else\n"
         "lv_font_t " + symbol + " = {\n"
         "#endif\n"
         "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
         "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n"
         "    .line_height = " + std::to_string(font.line_height) + ",\n"
         "    .base_line = " + std::to_string(font.line_height - font.ascent) +
         ",  /* from the line's bottom */\n"
         "#if !(LVGL_VERSION_MAJOR == 6 && LVGL_VERSION_MINOR == 0)\n"
         "    .subpx = LV_FONT_SUBPX_NONE,\n"
         "#endif\n"
         "#if LV_VERSION_CHECK(7, 4, 0) || LVGL_VERSION_MAJOR >= 8\n"
         "    .underline_position = " + std::to_string(get_lvgl_underline_position(font)) + ",\n"
         "    .underline_thickness = 1,\n"
         "#endif\n"
         "    .dsc = &font_dsc,\n"
         "#if LV_VERSION_CHECK(8, 2, 0) || LVGL_VERSION_MAJOR >= 9\n"
         "    .fallback = NULL,\n"
         "#endif\n"
         "#if LVGL_VERSION_MAJOR >= 9 || LV_USE_USER_DATA\n"
         "    .user_data = NULL,\n"
         "#endif\n"
         "};\n";
}

bool wrt_lvgl(std::FILE* file, const ConvFont& source, const DisplayFont& font,
              const std::vector<LvglCmap>& cmaps, const std::string& symbol) {
  // The symbol in capitals is a switch: my_font gives MY_FONT, defined as 1 unless the build has
  // defined it already. Defining it as 0 leaves the font out of the build.
  const std::string guard = to_ascii_upper(symbol);
  bool large = false;
  // Has to run before the text is joined: it sets `large`, which decides on the #error that stands
  // ahead of the glyphs.
  const std::string glyphs = lvgl_glyphs(font, large);
  std::string out = lvgl_comment(source, font, symbol) +
                    "\n#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n"
                    "#include \"lvgl/lvgl.h\"\n#endif\n\n"
                    "#ifndef " + guard + "\n#define " + guard + " 1\n#endif\n\n"
                    "#if " + guard + "\n\n";
  // Stands after the include of lvgl.h, so that the configuration has been read, and inside the
  // guard, so that a font switched off cannot stop the build. A macro that is not defined counts
  // as 0 in #if and stops it too.
  if (large)
    out += "#if LV_FONT_FMT_TXT_LARGE == 0\n#error \"" + symbol +
           ": its glyphs need LVGL's large font format: set LV_FONT_FMT_TXT_LARGE to 1 in "
           "lv_conf.h\"\n#endif\n\n";
  out += glyphs + "\n" + lvgl_cmaps(cmaps) + "\n" + lvgl_descriptors(font, cmaps, symbol) +
         "\n#endif  /* " + guard + " */\n";
  return put_text(file, out);
}

bool put_lvgl(const OutputJob& job, long long& written, std::string& error) {
  const DisplayFont font = get_display_font(*job.font);
  // Planning needs the codes ascending, so it relies on the order of font.glyphs: the glyph at
  // index i gets id i + 1, the place of its description in glyph_dsc.
  const std::vector<LvglCmap> cmaps = plan_lvgl_cmaps([&] {
    std::vector<std::uint32_t> codes;
    for (const DisplayGlyph& glyph : font.glyphs) codes.push_back(glyph.code);
    return codes;
  }());
  // Comes before any output is opened, so a font beyond the limits leaves an existing file as it
  // was. The message gets the output's name in front.
  if (!chk_lvgl_limits(font, cmaps, error)) {
    error = job.output + ": " + error;
    return false;
  }
  // A symbol from the settings wins; without one, the name is derived from the output's name.
  const std::string symbol =
      job.settings.c.symbol.empty() ? c_symbol_of(job.output) : job.settings.c.symbol;
  return put_conv_output(job.output,
                         [&](std::FILE* f) { return wrt_lvgl(f, *job.font, font, cmaps, symbol); },
                         written, error);
}

}  // namespace

// Unicode without --encoding, codes above FFFF and of both widths; its
// name in C by --symbol.
extern const Writer LVGL_WRITER{"lvgl",
                                "an LVGL font (C source, OUTPUT.c with --format lvgl)",
                                {nullptr},
                                false,
                                {Encoding::UNICODE, true, true, false},
                                false,
                                false,
                                std::span<const WriterOption>(C_SOURCE_OPTIONS, 1),
                                put_lvgl,
                                true};
