// Writes the seed corpus of the fuzz targets: small valid and damaged fonts.
//
//   make_corpus FOLDER    # writes FOLDER/font/ and FOLDER/run/ (fuzz/corpus)
//
// font/ holds fonts for fuzz_font; run/ holds inputs for fuzz_run: one byte L,
// L bytes of code argument, the first font's length (2 bytes, little-endian),
// the first font, then the second font. conv_source/ holds an em byte and a
// font file for fuzz_conv_source; conv_options/ command lines, their
// arguments split by zero bytes, for fuzz_conv_options; yaff/ yaff text for
// fuzz_yaff; vfontx/ fonts and maps for fuzz_vfontx, which also reads them as
// text; psf/ PC Screen Fonts for fuzz_psf; hex/ unifont .hex text for
// fuzz_hex; sheet/ the greys of glyph sheets for fuzz_sheet.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

#include <zlib.h>

#include "console_builder.h"
#include "conv/output/sheet_writer.h"
#include "font_builder.h"
#include "outline_builder.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/make_corpus.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

namespace fs = std::filesystem;
using builder::Font;

std::string font(const Font& description, int seed = 1) {
  return builder::font_bytes(description, seed);
}

Font double_byte(const char* name, std::vector<builder::Area> areas) {
  return Font{.name = name, .x_size = 8, .y_size = 8, .type = 1, .areas = std::move(areas)};
}

std::string run_input(const std::string& code, const std::string& font1,
                      const std::string& font2) {
  std::string out(1, static_cast<char>(code.size()));
  out += code;
  out += static_cast<char>(font1.size() & 0xFF);
  out += static_cast<char>(font1.size() >> 8);
  return out + font1 + font2;
}

// A small BDF font of two characters, as X11 writes them.
const char BDF[] =
    "STARTFONT 2.1\nFONT -seed-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
    "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 3\nFONT_ASCENT 7\n"
    "FONT_DESCENT 1\nCHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nCHARS 2\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 666 0\nDWIDTH 8 0\nBBX 5 7 1 0\nBITMAP\n"
    "20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR ka\nENCODING 12363\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 9 9 -1 -1\nBITMAP\n"
    "2000\n2000\nFF00\n2100\n2100\n4100\n4100\n8600\n0000\nENDCHAR\nENDFONT\n";

// yaff text as vindrel-conv writes it: a double-byte font of two areas.
const char YAFF[] =
    "yaff: 1.0\nname: SEED\ncell-size: 4x3\nspacing: character-cell\nencoding: windows-932\n"
    "fontx2.type: double\nfontx2.areas: 8140-8141 82A0-82A0\n"
    "\n0x81, 0x40:\nu+3000:\n    ....\n    ....\n    ....\n"
    "\n0x81, 0x41:\nu+3001:\n'\xE3\x80\x81':\n    ....\n    .@..\n    ..@.\n"
    "\n0x82, 0xa0:\nu+3042:\n'\xE3\x81\x82':\n    .@@.\n    @@@@\n    @..@\n";

// yaff text as people and other tools write it: every line end, comments,
// labels of every form, glyph properties, placement.
const char YAFF_BY_HAND[] =
    "\xEF\xBB\xBF# by hand\r\nyaff: 1.0\r\nName: HAND\rcell_size: 5x4\nshift-up: -1\n"
    "notes: one\n    two\n\n65:\nu+0041:\n    .@@.\n    @..@\n    @@@@\n\n    left-bearing: 1\n"
    "0o102:\n0x43:\n\t@@@@@\n\t@...@\n\t@@@@@\n\t.....\n"
    "'\xE3\x81\x84':\n    -\n\"tag\":\n    @\n\n    shift-up: 0\n"
    "u+0041, u+0301:\n    @@@@@\n    @@@@@\n    @@@@@\n    @@@@@\n";

// yaff text of character labels only, single-byte codes, no cell-size.
const char YAFF_CHARS[] =
    "yaff: 1.0\nencoding: unicode\n\nu+3042:\n    @.\n    .@\n0x41:\n    @@\n    ..\n"
    "0x82, 0xa0:\n    ..\n    @@\n";

// yaff text as monobit writes a proportional font: glyphs of their own
// widths, cropped ones placed by their own metrics, in a charset.
const char YAFF_PROPORTIONAL[] =
    "yaff: 1.0\nname: \"PROP\"\nspacing: proportional\nencoding: iso8859-1\nascent: 4\n"
    "descent: 1\nshift-up: -1\n\nu+0020:\n    ..\n    ..\n    ..\n    ..\n    ..\n\n"
    "0x41:\n    .@.\n    @.@\n    @@@\n    @.@\n    ...\n\n    right-bearing: 1\n\n"
    "0xe9:\n    @@\n    @.\n\n    shift-up: 2\n    left-bearing: 1\n";

// yaff text of the older forms, two fonts: plain tags, unquoted
// characters, offset, several labels of one type.
const char YAFF_OLD_FORMS[] =
    "name: OLD\ncell-size: 3x2\noffset: 0 0\n\nA:\nB:\n    @.@\n    .@.\n"
    "default:\n    @@@\n    @@@\n\xE5\xAE\x89:\n    @@\n\n    offset: 1 0\n"
    "---\nname: SECOND\ncell-size: 2x1\n\n0x41:\n    @.\n";

std::string args(std::initializer_list<const char*> words) {
  std::string out;
  for (const char* word : words) {
    if (!out.empty()) out += '\0';
    out += word;
  }
  return out;
}

}  // namespace

// A TrueType font of 16 units an em whose one glyph is a square of 30000
// units: rendered whole, a bitmap of 30000 x 30000 dots.
builder::OutlineFont huge_glyph() {
  builder::OutlineFont font;
  font.units_per_em = 16;
  font.ascender = font.typo_ascender = 14;
  font.descender = font.typo_descender = -2;
  font.glyphs = {{0x41, 8, {{-15000, -15000, 15000, 15000}}}};
  return font;
}

// `bytes` as a gzip file.
std::string gzipped(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A PC Screen Font of `glyphs` glyphs, its table listing glyph g's
// character 20+g, a second character of glyph 1, a sequence on glyph 2,
// and a character of four bytes of UTF-8 (version 2) on glyph 3.
std::string psf(int version, int glyphs, bool table, int width = 8, int height = 8) {
  builder::Psf psf{.version = version, .width = width, .height = height, .glyphs = glyphs,
                   .table = table};
  if (table) {
    psf.chars.resize(glyphs);
    for (int g = 0; g < glyphs; ++g) psf.chars[g] = {static_cast<std::uint32_t>(0x20 + g)};
    psf.chars[1].push_back(0x3042);
    psf.chars[2].insert(psf.chars[2].end(), {builder::PSF_SEQUENCE, 0x41, 0x301});
    if (version == 2) psf.chars[3].push_back(0x1F600);
  }
  return builder::psf_bytes(psf, builder::pattern(3, builder::psf_glyph_size(psf)));
}

// The glyph sheet the converter draws of a font of `width` x `height` dots
// with glyphs at `codes`, in `columns` columns of dots of `scale` pixels.
std::string sheet(int width, int height, bool double_byte, const std::vector<std::uint32_t>& codes,
                  int columns, int scale) {
  ConvFont font = new_conv_font(width, height, double_byte, "SHEET");
  const builder::Glyph glyph = builder::pattern(3, font.header.glyph_size);
  for (std::uint32_t code : codes) {
    const std::string bytes = glyph(static_cast<std::uint16_t>(code));
    add_conv_glyph(font, code, std::vector<unsigned char>(bytes.begin(), bytes.end()), width, 0);
  }
  set_conv_areas(font);
  const SheetFont drawn = make_sheet(font, columns, true, {});
  std::FILE* file = builder::open_bytes("");
  wrt_conv_sheet(file, drawn, SheetSettings{columns, scale});
  std::string bytes = builder::stream_bytes(file);
  std::fclose(file);
  return bytes;
}

// The input of fuzz_sheet for the sheet PNG `png`: its width less one, its
// text chunk `text` (none when empty), then its greys.
std::string sheet_greys(const std::string& png, const std::string& text) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return "";
  image.format = PNG_FORMAT_GRAY;
  std::string greys(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, greys.data(), 0, nullptr)) return "";
  std::string out;
  out += static_cast<char>((image.width - 1) & 0xFF);
  out += static_cast<char>((image.width - 1) >> 8);
  out += static_cast<char>(text.empty() ? 0 : text.size() + 1);
  return out + text + greys;
}

// A PNG without its chunks of type `type`, as a paint program saves it.
std::string without_chunk(const std::string& png, const char* type) {
  std::string out = png.substr(0, 8);
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    if (png.compare(at + 4, 4, type) != 0) out += png.substr(at, 12 + length);
    at += 12 + length;
  }
  return out;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus FOLDER\n");
    return 2;
  }
  const std::string single = font(Font{.name = "HALF", .y_size = 8});
  const std::string single2 = font(Font{.name = "HALF2", .y_size = 8}, 2);
  const std::string full = font(double_byte("FULL", {{0x8140, 0x8150}, {0x8160, 0x8170}}));
  const std::string unsorted =
      font(double_byte("FULL2", {{0x8160, 0x8170}, {0x8140, 0x814F}}), 2);
  const std::string whole = font(double_byte("WHOLE", {{0x8140, 0x8170}}));
  const std::string header_33 = font(Font{.name = "BIG", .x_size = 33, .y_size = 33});
  const std::string type2 = font(Font{.name = "T2", .y_size = 8, .type = 2});
  std::map<std::string, std::string> fonts = {
      {"single.fnt", single},
      {"double.fnt", full},
      {"unsorted.fnt", unsorted},
      {"empty_table.fnt", font(double_byte("NONE", {}))},
      {"touching.fnt", font(double_byte("TOUCH", {{0x10, 0x1F}, {0x20, 0x2F}}))},
      {"overlapping.fnt", font(double_byte("OVER", {{0x10, 0x2F}, {0x20, 0x3F}}))},
      {"inverted.fnt", font(double_byte("INV", {{0x20, 0x10}})).substr(0, 30)},
      {"empty_area.fnt", font(double_byte("EMPTY", {{0x8140, 0x8150}, {0x8200, 0x81FF}}))},
      {"ends.fnt", font(Font{.name = "ENDS", .y_size = 1, .type = 1,
                             .areas = {{0x0000, 0x0003}, {0xFFFC, 0xFFFF}}})},
      {"wide.fnt", font(Font{.name = "W12", .x_size = 12, .y_size = 12})},
      {"zero_width.fnt", font(Font{.name = "W0", .x_size = 0, .y_size = 4})},
      {"zero_height.fnt", font(Font{.name = "H0", .y_size = 0})},
      {"size33.fnt", header_33.substr(0, 64)},
      {"type2.fnt", type2.substr(0, 40)},
      {"short_header.fnt", single.substr(0, 16)},
      {"short_table.fnt", full.substr(0, 25)},
      {"short_glyphs.fnt", full.substr(0, full.size() - 1)},
      {"count_too_large.fnt", full.substr(0, 17) + "\xff" + full.substr(18, 22)},
      {"not_fontx2.fnt", "fontx2" + single.substr(6, 34)},
  };
  const std::map<std::string, std::string> runs = {
      {"single_range.bin", run_input("41-5A", single, single2)},
      {"single_one.bin", run_input("ff", single, single2)},
      {"double_join.bin", run_input("8150-815F", whole, unsorted)},
      {"double_one.bin", run_input("8141", full, unsorted)},
      {"double_reversed.bin", run_input("8150-8140", full, unsorted)},
      {"double_missing.bin", run_input("8151", full, unsorted)},
      {"double_empty_second.bin", run_input("8140-8142", full, fonts["empty_table.fnt"])},
      {"touching.bin", run_input("001F-0020", fonts["touching.fnt"], fonts["touching.fnt"])},
      {"ends.bin", run_input("FFFC-FFFF", fonts["ends.fnt"], fonts["ends.fnt"])},
      {"bad_code.bin", run_input("81XY", full, unsorted)},
      {"type_diff.bin", run_input("41", single, full)},
      {"short_second.bin", run_input("8141", full, unsorted.substr(0, unsorted.size() - 3))},
      {"broken_second.bin", run_input("8141", full, fonts["inverted.fnt"])},
      {"empty_area_second.bin", run_input("8141", full, fonts["empty_area.fnt"])},
  };
  const std::string bdf = BDF;
  const std::map<std::string, std::string> conv_sources = {
      {"single_fontx2.bin", "\x10" + single},
      {"double_fontx2.bin", "\x10" + full},
      {"bdf.bin", "\x08" + bdf},
      {"bdf_cut.bin", "\x08" + bdf.substr(0, bdf.size() / 2)},
      {"bdf_big_em.bin", "\x3f" + bdf},
      {"bdf_no_bitmap.bin",
       "\x08" + bdf.substr(0, bdf.find("BITMAP\n")) + bdf.substr(bdf.find("ENDCHAR"))},
      {"broken_fontx2.bin", "\x10" + fonts["inverted.fnt"]},
      {"huge_glyph.bin", "\x10" + builder::ttf_bytes(huge_glyph())},
      {"padded_bdf_gz.bin", "\x08" + gzipped(bdf + std::string(1 << 20, '\0'))},
      {"yaff.bin", "\x10" + std::string(YAFF)},
      {"yaff_by_hand.bin", "\x10" + std::string(YAFF_BY_HAND)},
      {"sheet_single.bin", "\x10" + sheet(4, 5, false, {0x20, 0x41, 0x42, 0xB1}, 16, 1)},
      {"sheet_double.bin",
       "\x10" + sheet(5, 9, true, {0x8140, 0x8141, 0x8143, 0x8160}, 8, 1)},
      {"sheet_untold.bin",
       "\x10" + without_chunk(sheet(3, 3, true, {0x41, 0x8140, 0x8142}, 4, 2), "tEXt")},
  };
  const std::string sheet_single = sheet(4, 5, false, {0x20, 0x41, 0x42, 0xB1}, 16, 1);
  const std::string sheet_double = sheet(5, 9, true, {0x8140, 0x8141, 0x8143, 0x8160}, 8, 1);
  const std::string sheet_small = sheet(3, 3, true, {0x41, 0x8140, 0x8142}, 4, 2);
  const std::map<std::string, std::string> sheets = {
      {"single.bin", sheet_greys(sheet_single, "name=53 width=4 height=5 type=0 scale=1")},
      {"double.bin", sheet_greys(sheet_double, "width=5 height=9 scale=1 codes=8140-8141,8160-8160")},
      {"untold.bin", sheet_greys(sheet_small, "")},
  };
  const std::string yaff = YAFF;
  const std::map<std::string, std::string> yaff_texts = {
      {"written.yaff", yaff},
      {"by_hand.yaff", YAFF_BY_HAND},
      {"chars.yaff", YAFF_CHARS},
      {"single.yaff", "yaff: 1.0\ncell-size: 2x1\nfontx2.type: single\n0x41:\n    @.\n0xff:\n    .@\n"},
      {"cut.yaff", yaff.substr(0, yaff.size() / 2)},
      {"bad_row.yaff", yaff.substr(0, yaff.size() - 3) + "#.\n"},
      {"proportional.yaff", YAFF_PROPORTIONAL},
      {"old_forms.yaff", YAFF_OLD_FORMS},
      {"multi_cell.yaff", "yaff: 1.0\nspacing: multi-cell\ncell-size: 2x2\nencoding: jisx0208\n"
                          "0x2422:\n    @@@@\n    @..@\n0x21, 0x21:\n    ..\n    ..\n"},
      // What the reader refuses as it reads, and a name's bytes kept.
      {"nul_name.yaff", "yaff: 1.0\ncell-size: 2x1\nfontx2.name: 41 00 42 43\n0x41:\n    @.\n"},
      {"zeros.yaff", std::string(64, '\0')},
      {"long_line.yaff", "yaff: 1.0\n# " + std::string(65536, 'a') + "\n"},
      {"long_value.yaff", [] {
         std::string text = "yaff: 1.0\nname: x\n";
         for (int i = 0; i < 70; ++i) text += "    " + std::string(1000, 'x') + "\n";
         return text + "cell-size: 2x1\n0x41:\n    @.\n";
       }()},
      {"old_labels_waiting.yaff", "yaff: 1.0\ncell-size: 1x1\nA:\nbc:\n'd':\n    @\nE:\n    .\n"},
  };
  const std::string psf1 = psf(1, 256, true), psf2 = psf(2, 256, true, 12, 10);
  const std::map<std::string, std::string> psf_fonts = {
      {"psf1_table.psf", psf1},
      {"psf1_512.psf", psf(1, 512, false)},
      {"psf1_cut_table.psf", psf1.substr(0, psf1.size() - 3)},
      {"psf1_cut_glyphs.psf", psf1.substr(0, 100)},
      {"psf2_table.psf", psf2},
      {"psf2_512_wide.psf", psf(2, 512, false, 17, 3)},
      {"psf2_cut_table.psf", psf2.substr(0, psf2.size() - 2)},
      {"psf2_header.psf", psf2.substr(0, 31)},
  };
  const std::string hex = builder::hex_line(0x41, std::string(16, '\x18')) +
                          builder::hex_line(0x3042, std::string(32, '\x5A'));
  const std::map<std::string, std::string> hex_texts = {
      {"half.hex",
       builder::hex_line(0x20, std::string(16, '\0')) + hex.substr(0, hex.find('\n') + 1)},
      {"mixed.hex", "# comment\n\n" + hex + builder::hex_line(0x20000, std::string(32, '\x81'))},
      {"crlf.hex",
       "0041:" + std::string(32, '0') + "\r\n4e9c:" + std::string(64, 'f') + "\r\n"},
      {"again.hex", hex + hex},
      {"bad_digits.hex", hex + "0042:0123\n"},
      {"above.hex", "110000:" + std::string(32, '0') + "\n"},
  };
  const std::map<std::string, std::string> conv_options = {
      {"outline.txt", args({"--size", "16x16", "--codes", "8140-84BE,889F", "in.ttf", "OUT.FNT"})},
      {"bdf.txt", args({"--encoding=raw", "--type", "single", "in.fnt", "out.bdf"})},
      {"stdout.txt", args({"--name", "NAME", "--offset", "-1,2", "--pixel-size", "15", "a", "-"})},
      {"bad.txt", args({"--size", "0", "--codes", "7E-20", "a", "b.png"})},
      {"map.txt", args({"--map", "--header", "--symbol", "text_map", "H.FNT", "F.FNT", "m.c"})},
  };
  // Maps of the layout firmware/vfontx.h gives: "FXMP", version 2, the page
  // count, the characters, zero, the page table, then each page's bitmap
  // and codes.
  auto map_of = [](std::uint32_t pages, const std::string& table, const std::string& records) {
    std::string head = std::string("FXMP\x02\0", 6);
    head += static_cast<char>(pages & 0xFF);
    head += static_cast<char>(pages >> 8);
    return head + std::string("\x03\0\0\0\0\0\0\0", 8) + table + records;
  };
  std::string bitmap_0(32, '\0'), bitmap_30(32, '\0');
  bitmap_0[0x41 / 8] = 1 << (0x41 % 8);
  bitmap_30[0x42 / 8] = 1 << (0x42 % 8);
  std::map<std::string, std::string> fontx = fonts;
  // Pages 00 and 30 of 31: the records follow the table, 34 bytes each.
  std::string table(4 * 0x31, '\0');
  const std::uint32_t records_at = 16 + 4 * 0x31;
  for (std::uint32_t page : {0u, 0x30u}) {
    std::uint32_t at = records_at + (page == 0 ? 0 : 34);
    table[4 * page] = static_cast<char>(at & 0xFF);
    table[4 * page + 1] = static_cast<char>(at >> 8);
  }
  fontx["map.bin"] = map_of(0x31, table, bitmap_0 + std::string("\x41\0", 2) + bitmap_30 +
                                             std::string("\xa0\x82", 2));
  std::string far = table;
  far[4 * 0x30 + 3] = '\x7f';  // a record far past the end
  fontx["map_far.bin"] = map_of(0x31, far, bitmap_0 + std::string("\x41\0", 2));
  // A font of an odd length, opened with the index, then again on the first
  // 149 and 200 bytes of it, inside its glyphs, in the same structs.
  fontx["reopen_indexed.fnt"] = full + std::string(1, '\0');
  fontx["text.bin"] = full + "\xe6\xb8\xa9\xe5\xba\xa6 23.5\xe2\x84\x83 OK\xff\xc0\xed\xa0\x80";
  for (const auto& [folder, files] :
       {std::pair{"font", fonts}, std::pair{"run", std::map<std::string, std::string>(runs)},
        std::pair{"conv_source", conv_sources}, std::pair{"conv_options", conv_options},
        std::pair{"yaff", yaff_texts}, std::pair{"vfontx", fontx}, std::pair{"psf", psf_fonts},
        std::pair{"hex", hex_texts}, std::pair{"sheet", sheets}}) {
    fs::path path = fs::path(argv[1]) / folder;
    fs::remove_all(path);
    fs::create_directories(path);
    for (const auto& [name, bytes] : files) builder::write_file(path / name, bytes);
  }
  return 0;
}
