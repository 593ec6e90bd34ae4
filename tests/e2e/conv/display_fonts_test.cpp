// vindrel-conv's fonts for display libraries (--format lvgl, lvgl-bin and
// gfx), read back as the libraries read them and never through the
// converter's code: the C compiled with -Wall -Wextra -Werror against the
// declarations LVGL 8 and 9 and Adafruit GFX publish and drawn by a small
// renderer of their rules, the binary font read by a reader of LVGL's
// layout; each compared dot for dot with the source (a FONTX2 pair through
// the system's code page 932, a PCF font through pcf2bdf, a console font's
// and a .hex font's own bytes) and, for an outline font of dots, with what
// LVGL's own converter (lv_font_conv, which .ci/run installs from npm into
// the build's npm/) makes of it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

#include "bdf_reader.h"
#include "conv_tool.h"
#include "display_fonts.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/display_fonts_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

const char LAT15_FIXED16[] = "/usr/share/consolefonts/Lat15-Fixed16.psf.gz";
const char UNIFONT_HEX[] = "/usr/share/unifont/unifont.hex";

// A Japanese UI's texts, 200 characters (line ends aside): the subset a
// device of one screen needs.
const char UI_TEXT[] =
    "設定　画面の明るさ　音量　言語：日本語／英語　時刻と日付\n"
    "ネットワークに接続中…　切断されました　再接続\n"
    "保存しました　エラーが発生しました。もう一度お試しください\n"
    "バッテリー残量　充電中　温度２５℃　湿度６０％　気圧\n"
    "本日の天気：晴れ〜曇り　雨　雪　風速３ｍ／秒\n"
    "戻る　決定　取消　次へ　前へ　完了　初期化しますか？\n"
    "はい　いいえ　電源を切る　再起動　更新をダウンロード中\n"
    "Wi-Fi: OK  USB v1.2\n";

bool have_lv_font_conv() { return fs::exists(LV_FONT_CONV_PATH); }

// The characters of UI_TEXT, each once, ascending.
std::vector<std::uint32_t> ui_chars() {
  std::set<std::uint32_t> chars;
  for (const char* at = UI_TEXT; *at != '\0';) {
    auto byte = static_cast<unsigned char>(*at);
    int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    std::uint32_t c = more == 0 ? byte : byte & (0x3F >> more);
    for (int i = 1; i <= more; ++i) c = c << 6 | (static_cast<unsigned char>(at[i]) & 0x3F);
    at += 1 + more;
    if (c != '\n') chars.insert(c);
  }
  return {chars.begin(), chars.end()};
}

// `codes` in UTF-8.
std::string utf8(const std::vector<std::uint32_t>& codes) {
  std::string out;
  for (std::uint32_t c : codes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::vector<std::uint32_t> keys_of(const display::Glyphs& glyphs) {
  std::vector<std::uint32_t> codes;
  for (const auto& entry : glyphs) codes.push_back(entry.first);
  return codes;
}

// What an LVGL C font's renderer draws: every character of `codes`, and
// `line` on one line. Built against LVGL `version`'s declarations.
struct Drawn {
  display::Glyphs glyphs;
  std::vector<std::uint32_t> missing;
  display::Line line;
};

std::string draw_with(const fs::path& dir, const std::string& program,
                      const std::vector<std::uint32_t>& codes,
                      const std::vector<std::uint32_t>& line, Drawn& drawn) {
  display::write_codes(dir / "codes.txt", codes);
  display::write_codes(dir / "line.txt", line);
  std::string error = display::run_in(dir, "./" + program + " glyphs codes.txt", "glyphs.txt");
  if (error.empty()) error = display::run_in(dir, "./" + program + " line line.txt", "line.out");
  if (!error.empty()) return error;
  drawn.glyphs = display::parse_dump(display::read_text(dir / "glyphs.txt"), &drawn.missing);
  drawn.line = display::parse_line(display::read_text(dir / "line.out"));
  return "";
}

std::string draw_lvgl_c(const fs::path& dir, const std::string& source, const std::string& symbol,
                        int version, const std::vector<std::uint32_t>& codes,
                        const std::vector<std::uint32_t>& line, Drawn& drawn,
                        const std::string& defines = "") {
  const std::string program = "lvgl" + std::to_string(version) + "_" + symbol;
  std::string error = display::build_lvgl_renderer(dir, source, symbol, version, program, defines);
  return error.empty() ? draw_with(dir, program, codes, line, drawn) : error;
}

std::string draw_gfx(const fs::path& dir, const std::string& header, const std::string& symbol,
                     const std::vector<std::uint32_t>& codes,
                     const std::vector<std::uint32_t>& line, Drawn& drawn) {
  const std::string program = "gfx_" + symbol;
  std::string error = display::build_gfx_renderer(dir, header, symbol, program);
  return error.empty() ? draw_with(dir, program, codes, line, drawn) : error;
}

// A cell font's line, drawn from its cells as they stand: side by side,
// the line's top the cells' top.
display::Line draw_cells(const display::CellFont& font, const std::vector<std::uint32_t>& codes) {
  display::Line line;
  line.line_height = font.height;
  int width = 2 * display::MARGIN;
  for (std::uint32_t c : codes)
    if (font.cells.contains(c)) width += font.cells.at(c).first;
  line.frame.assign(static_cast<std::size_t>(font.height + 2 * display::MARGIN),
                    std::string(static_cast<std::size_t>(width), '.'));
  int pen = display::MARGIN;
  for (std::uint32_t c : codes) {
    if (!font.cells.contains(c)) continue;
    const auto& [advance, rows] = font.cells.at(c);
    for (std::size_t y = 0; y < rows.size(); ++y)
      for (std::size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == '#') line.frame[display::MARGIN + y][pen + x] = '#';
    pen += advance;
  }
  return line;
}

// The glyphs `glyphs` of the characters `codes`.
display::Glyphs only(const display::Glyphs& glyphs, const std::vector<std::uint32_t>& codes) {
  display::Glyphs out;
  for (std::uint32_t c : codes)
    if (glyphs.contains(c)) out[c] = glyphs.at(c);
  return out;
}

// The number in "N glyphs" of the comment that heads a C output.
std::size_t glyphs_told(const std::string& text) {
  const std::size_t at = text.find(" glyphs of ");
  std::size_t start = text.rfind(' ', at - 1) + 1;
  return at == std::string::npos ? 0 : std::stoul(text.substr(start, at - start));
}

// A source and how each output must draw it: from its cells, or from its
// glyphs on their baseline.
struct Source {
  std::string what;
  std::vector<std::string> inputs;  // a font, or a pair
  std::vector<std::string> options;
  std::optional<display::CellFont> cells;
  display::Glyphs glyphs;  // without cells
};

// Converts `source` to each display format in `dir` and checks that every
// character of each output draws as in the source, and a line of the UI's
// text too; "" when all do, else the first that does not. A GFX font
// whose bitmaps pass 64 KiB is refused by name and made of the UI's text.
std::string check_source(const fs::path& dir, const Source& source, std::string& told) {
  auto convert = [&](const std::string& format, const std::string& output,
                     const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--format", format};
    args.insert(args.end(), source.options.begin(), source.options.end());
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), source.inputs.begin(), source.inputs.end());
    args.push_back(output);
    return conv(dir, args);
  };
  for (const auto& [format, output] :
       {std::pair{"lvgl", "font.c"}, std::pair{"lvgl-bin", "font.bin"}}) {
    const Result r = convert(format, output);
    if (r.status != 0) return std::string(format) + ": " + r.err;
  }
  std::vector<std::uint32_t> line = ui_chars();
  std::string error;
  const display::BinFont bin = display::read_lvgl_bin(fixture::read_file(dir / "font.bin"), error);
  if (!error.empty()) return "font.bin: " + error;
  if (bin.bpp != 1 || bin.compression != 0) return "font.bin: not 1 bit a dot, uncompressed";
  const int ascent = bin.line_height - bin.base_line;
  const display::Glyphs expected =
      source.cells ? display::glyphs_of(*source.cells, ascent) : source.glyphs;
  const std::vector<std::uint32_t> all = keys_of(expected);
  // The UI's line of the characters the source has, half-width ones too.
  std::vector<std::uint32_t> text = {'O', 'K', ' ', 0xFF71, 0xFF72, ' ', '2', '5'};
  text.insert(text.end(), line.begin(), line.end());
  std::erase_if(text, [&](std::uint32_t c) { return !expected.contains(c); });
  fixture::write_file(dir / "ui.txt", utf8(text) + "\n");
  const display::Line from_source =
      source.cells ? draw_cells(*source.cells, text)
                   : display::draw_line(expected, bin.line_height, ascent, text);
  auto same_line = [&](const display::Line& drawn, const std::string& what) -> std::string {
    if (source.cells && drawn.line_height != source.cells->height)
      return what + ": a line of " + std::to_string(drawn.line_height) + " rows, not the cell's " +
             std::to_string(source.cells->height);
    if (drawn.frame != from_source.frame) return what + ": the UI's line draws otherwise";
    return "";
  };

  if (std::string e = display::compare(expected, bin.glyphs); !e.empty()) return "font.bin: " + e;
  if (std::string e = same_line(display::draw_line(bin.glyphs, bin.line_height, ascent, text),
                                "font.bin");
      !e.empty())
    return e;

  const std::string c_text = fixture::read_file(dir / "font.c");
  if (glyphs_told(c_text) != expected.size())
    return "font.c holds " + std::to_string(glyphs_told(c_text)) + " glyphs";
  // A font past LVGL's small format's limits says so, and compiles with
  // its large one.
  const bool large = c_text.find("LV_FONT_FMT_TXT_LARGE == 0") != std::string::npos;
  for (int version : {8, 9}) {
    Drawn drawn;
    if (std::string e = draw_lvgl_c(dir, "font.c", "font", version, all, text, drawn,
                                    large ? "-DLV_FONT_FMT_TXT_LARGE=1" : "");
        !e.empty())
      return e;
    const std::string what = "font.c under LVGL " + std::to_string(version);
    if (std::string e = display::compare(expected, drawn.glyphs); !e.empty()) return what + ": " + e;
    if (std::string e = same_line(drawn.line, what); !e.empty()) return e;
  }
  told = std::to_string(expected.size()) + " characters by LVGL C" + (large ? " (large)" : "") +
         " and binary";

  // GFX: the whole font where its bitmaps fit 64 KiB, else the UI's text.
  Result r = convert("gfx", "font.h");
  std::vector<std::uint32_t> gfx_codes = all;
  if (r.status != 0) {
    if (r.err.find("GFX's bitmap offsets have 16 bits") == std::string::npos ||
        fs::exists(dir / "font.h"))
      return "gfx: " + r.err;
    r = convert("gfx", "font.h", {"--text", "ui.txt"});
    if (r.status != 0) return "gfx of the UI's text: " + r.err;
    gfx_codes = text;
    told += ", GFX of the UI's text (the whole font passes 64 KiB)";
  } else {
    told += ", GFX";
  }
  Drawn drawn;
  if (std::string e = draw_gfx(dir, "font.h", "font", gfx_codes, text, drawn); !e.empty()) return e;
  const display::Glyphs gfx_expected = only(expected, gfx_codes);
  if (glyphs_told(fixture::read_file(dir / "font.h")) < gfx_expected.size())
    return "font.h holds " + std::to_string(glyphs_told(fixture::read_file(dir / "font.h")));
  if (std::string e = display::compare(gfx_expected, drawn.glyphs); !e.empty()) return "font.h: " + e;
  // A GFX line: its cursor on the baseline, FONT_ASCENT below the line's top.
  if (drawn.line.ascent != ascent) return "font.h: the baseline stands elsewhere";
  return same_line(drawn.line, "font.h");
}

std::string gunzip(const char* file) {
  gzFile in = gzopen(file, "rb");
  std::string bytes;
  if (in == nullptr) return bytes;
  char block[1 << 16];
  for (int n; (n = gzread(in, block, sizeof block)) > 0;) bytes.append(block, n);
  gzclose(in);
  return bytes;
}

// A FONTX2 pair of the builder: a half-width font of 8 x 16 dots and a
// full-width one of 16 x 16 whose areas hold symbols, NEC's row 13 (whose
// characters code page 932 also has in row 2, a lower code), hiragana and
// kanji, each glyph a pattern of its code.
struct Pair {
  std::string half, full;
};

Pair builder_pair(int half_height = 16) {
  Font half{.name = "HALF", .x_size = 8, .y_size = half_height, .type = 0};
  Font full{.name = "FULL", .x_size = 16, .y_size = 16, .type = 1,
            .areas = {{0x8140, 0x81AC}, {0x829F, 0x82F1}, {0x8740, 0x879C}, {0x889F, 0x88FC}}};
  return {fixture::cell_font_bytes(half, 3), fixture::cell_font_bytes(full, 5)};
}

TEST(DisplayFonts, AFontx2PairDrawsAsItsSource) {
  // Both fonts of the pair in one font of each format: every character of
  // the source (code page 932's, the lowest code of one of two, the JIS
  // side of a look-alike with its glyph) at its own advance, and the UI's
  // line of half-width and full-width characters drawn dot for dot as the
  // cells stand side by side.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  TempDir dir;
  const Pair pair = builder_pair();
  fixture::write_file(dir / "HALF.FNT", pair.half);
  fixture::write_file(dir / "FULL.FNT", pair.full);
  Source source{"a FONTX2 pair", {"HALF.FNT", "FULL.FNT"}, {},
                display::read_fontx2_chars(pair.half, pair.full), {}};
  ASSERT_TRUE(source.cells->cells.contains(0x301C)) << "the look-alike's JIS side";
  ASSERT_TRUE(source.cells->cells.contains(0xFF71)) << "half-width katakana";
  std::string told;
  EXPECT_EQ("", check_source(dir.path(), source, told));
  // The character maps take LVGL's three forms a font of one glyph a
  // character has: ranges, ranges with gaps and lists.
  const std::string c_text = fixture::read_file(dir / "font.c");
  for (const char* form : {"LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY", "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL",
                           "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY"})
    EXPECT_NE(std::string::npos, c_text.find(form)) << form;
}

TEST(DisplayFonts, APairOfTwoHeightsStandsOnOneBaseline) {
  // A FONTX2 glyph stands on its cell's bottom: a half-width font of 12
  // rows beside a full-width one of 16 joins it on a line of 16, its glyphs
  // four rows down.
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  const Pair pair = builder_pair(12);
  fixture::write_file(dir / "HALF.FNT", pair.half);
  fixture::write_file(dir / "FULL.FNT", pair.full);
  ASSERT_EQ(0, conv(dir.path(), {"--format", "lvgl-bin", "HALF.FNT", "FULL.FNT", "pair.bin"}).status);
  std::string error;
  const display::BinFont bin = display::read_lvgl_bin(fixture::read_file(dir / "pair.bin"), error);
  ASSERT_EQ("", error);
  EXPECT_EQ(16, bin.line_height);
  display::CellFont cells = display::read_fontx2_chars(pair.half, pair.full);
  for (auto& [code, cell] : cells.cells)
    cell.second.insert(cell.second.begin(), 16 - cell.second.size(), std::string(cell.first, '.'));
  cells.height = 16;
  EXPECT_EQ("", display::compare(display::glyphs_of(cells, bin.line_height - bin.base_line),
                                 bin.glyphs));
}

TEST(DisplayFonts, DebiansFontsDrawAsTheirSources) {
  // A JIS X 0208 font of X11 (its glyphs as pcf2bdf reads them, its codes
  // through code page 932), a console font (its cells at the characters of
  // its Unicode table) and GNU Unifont's .hex (57086 characters, past
  // LVGL's small format): every character of each output as in the
  // source, and the UI's line. Fonts named in VINDREL_DISPLAY_FONTS (FONTX2
  // files, a pair joined by '+', separated by ':') are shown too.
  if (!have_command("cc") || !have_command("c++")) GTEST_SKIP() << "no C or C++ compiler here";
  if (!have(JISKAN16) || !have(LAT15_FIXED16) || !have(UNIFONT_HEX) || !have_command("pcf2bdf"))
    GTEST_SKIP() << "xfonts-intl-japanese, console-setup-linux, unifont or pcf2bdf is missing";
  std::vector<Source> sources;
  {
    TempDir dir;
    fixture::write_file(dir / "jiskan16.pcf", gunzip(JISKAN16));
    ASSERT_TRUE(display::run_in(dir.path(), "pcf2bdf -o jiskan16.bdf jiskan16.pcf").empty());
    const bdf::Font font = bdf::parse(fixture::read_file(dir / "jiskan16.bdf"));
    Source source{"jiskan16", {JISKAN16}, {}, {}, {}};
    for (const auto& [jis, c] : font.chars) {
      const int row = static_cast<int>(jis >> 8), cell = static_cast<int>(jis & 0xFF);
      const int lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
      const int trail = cell + (row & 1 ? (cell >= 0x60 ? 0x20 : 0x1F) : 0x7E);
      const std::uint32_t code_point = display::cp932_char(static_cast<std::uint16_t>(lead << 8 | trail));
      if (code_point != 0 && !source.glyphs.contains(code_point))
        source.glyphs[code_point] =
            display::cropped(c.advance, c.x_offset, c.y_offset + c.height, c.rows);
    }
    display::add_lookalikes(source.glyphs);
    sources.push_back(source);
  }
  sources.push_back({"Lat15-Fixed16", {LAT15_FIXED16}, {},
                     display::read_psf1_chars(gunzip(LAT15_FIXED16)), {}});
  sources.push_back(
      {"unifont", {UNIFONT_HEX}, {}, display::read_hex_chars(fixture::read_file(UNIFONT_HEX)), {}});
  if (const char* more = std::getenv("VINDREL_DISPLAY_FONTS"))
    for (std::istringstream list(more); !list.eof();) {
      std::string item;
      std::getline(list, item, ':');
      if (item.empty()) continue;
      Source source{item, {}, {}, {}, {}};
      std::string bytes[2];
      std::istringstream files(item);
      for (std::string file; std::getline(files, file, '+');) {
        bytes[source.inputs.size() % 2] = fixture::read_file(file);
        source.inputs.push_back(file);
      }
      source.cells = display::read_fontx2_chars(bytes[0], bytes[1]);
      sources.push_back(source);
    }
  for (const Source& source : sources) {
    SCOPED_TRACE(source.what);
    TempDir dir;
    std::string told;
    EXPECT_EQ("", check_source(dir.path(), source, told));
    std::printf("%s: %s\n", source.what.c_str(), told.c_str());
  }
}

TEST(DisplayFonts, MisakiAtEightDotsDrawsAsLvglsConverterDrawsIt) {
  // misaki_gothic.ttf is a font of dots in outlines: at 8 pixels LVGL's
  // converter and vindrel-conv give every character the same dots at the
  // same places from the pen and the baseline, and the same advance, in
  // both LVGL formats (their boxes may crop otherwise).
  if (!have(MISAKI)) GTEST_SKIP() << "fonts-misaki is not installed";
  if (!have_lv_font_conv())
    GTEST_SKIP() << "lv_font_conv is not installed (.ci/run installs it into the build's npm/)";
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  const std::string lv = std::string("'") + LV_FONT_CONV_PATH + "' --font '" + MISAKI +
                         "' -r 0x20-0xFFFF --size 8 --bpp 1 --no-compress ";
  ASSERT_EQ("", display::run_in(dir.path(), "{ " + lv + "--format bin -o ref.bin & " + lv +
                                                "--format lvgl --lv-font-name ref -o ref.c && wait $!; }"));
  ASSERT_EQ(0, conv(dir.path(), {"--size", "8", "--format", "lvgl-bin", MISAKI, "ours.bin"}).status);
  ASSERT_EQ(0, conv(dir.path(), {"--size", "8", "--format", "lvgl", MISAKI, "ours.c"}).status);
  std::string error;
  const display::BinFont ref = display::read_lvgl_bin(fixture::read_file(dir / "ref.bin"), error);
  ASSERT_EQ("", error) << "ref.bin";
  const display::BinFont ours = display::read_lvgl_bin(fixture::read_file(dir / "ours.bin"), error);
  ASSERT_EQ("", error) << "ours.bin";
  ASSERT_GT(ref.glyphs.size(), 7000u);
  EXPECT_EQ("", display::compare(ref.glyphs, ours.glyphs));
  const std::vector<std::uint32_t> all = keys_of(ref.glyphs), line = ui_chars();
  for (const char* symbol : {"ref", "ours"}) {
    SCOPED_TRACE(symbol);
    Drawn drawn;
    ASSERT_EQ("", draw_lvgl_c(dir.path(), std::string(symbol) + ".c", symbol, 9, all, line, drawn));
    EXPECT_EQ("", display::compare(ref.glyphs, drawn.glyphs));
  }
}

TEST(DisplayFonts, GfxLimitsAreRefusedByName) {
  // GFX's bitmap offsets have 16 bits and its codes 16 bits: a full
  // JIS X 0208 font, and a character above U+FFFF, are refused naming the
  // limit and leave no file; LVGL holds both.
  TempDir dir;
  const std::vector<std::uint16_t> jis = fixture::jis_x0208_codes();
  Font full{.name = "JIS", .x_size = 16, .y_size = 16, .type = 1, .areas = fixture::runs_of(jis)};
  fixture::write_file(dir / "JIS.FNT", fixture::cell_font_bytes(full, 7));
  // U+1F600 of 16 x 16 dots, its last row full.
  fixture::write_file(dir / "wide.hex", "0041:0000000018242442427E424242420000\n1F600:" +
                                            std::string(60, '0') + "FFFF\n");
  struct Case {
    std::string input, limit;
  } cases[] = {
      {"JIS.FNT", "GFX's bitmap offsets have 16 bits; --codes or --text can make a subset"},
      {"wide.hex", "U+1F600: GFX's codes have 16 bits (to U+FFFF); --codes can leave it out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Result r = conv(dir.path(), {"--format", "gfx", c.input, "out.h"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find(c.limit)) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.h"));
    r = conv(dir.path(), {"--format", "lvgl-bin", c.input, "out.bin"});
    EXPECT_EQ(0, r.status) << r.err;
  }
  std::string error;
  const display::BinFont wide = display::read_lvgl_bin(fixture::read_file(dir / "out.bin"), error);
  EXPECT_EQ("", error);
  ASSERT_TRUE(wide.glyphs.contains(0x1F600));
  EXPECT_EQ((display::Rows{"################"}), wide.glyphs.at(0x1F600).rows);
  EXPECT_EQ(-1, wide.glyphs.at(0x1F600).top);
}

TEST(DisplayFonts, GlyphsPastLvglsSmallFormatNeedItsLargeOne) {
  // A glyph whose box starts 180 dots right of the pen passes the 8 bits of
  // the small format's offsets: the C stops at an #error naming
  // LV_FONT_FMT_TXT_LARGE, and compiles and draws with it set.
  if (!have_command("cc")) GTEST_SKIP() << "no C compiler here";
  TempDir dir;
  Font wide{.name = "WIDE", .x_size = 200, .y_size = 8, .type = 0};
  fixture::write_file(dir / "WIDE.FNT", fixture::font_bytes(wide, [&](std::uint16_t code) {
    std::string glyph(fixture::glyph_size(wide), '\0');
    if (code == 'A') glyph[3 * 25 + 180 / 8] = static_cast<char>(0x80 >> (180 % 8));
    return glyph;
  }));
  ASSERT_EQ(0, conv(dir.path(), {"--format", "lvgl", "--codes", "41", "WIDE.FNT", "wide.c"}).status);
  const std::string refused = display::build_lvgl_renderer(dir.path(), "wide.c", "wide", 8, "small");
  EXPECT_NE(std::string::npos, refused.find("LV_FONT_FMT_TXT_LARGE")) << refused;
  Drawn drawn;
  ASSERT_EQ("", draw_lvgl_c(dir.path(), "wide.c", "wide", 8, {'A'}, {'A'}, drawn,
                            "-DLV_FONT_FMT_TXT_LARGE=1"));
  ASSERT_TRUE(drawn.glyphs.contains('A'));
  EXPECT_EQ(180, drawn.glyphs.at('A').left);
  EXPECT_EQ(5, drawn.glyphs.at('A').top);
  EXPECT_EQ(200, drawn.glyphs.at('A').advance);
}

TEST(DisplayFonts, EitherFontOfAPairMayLackTheTextsCharacters) {
  // A text of full-width characters alone leaves the half-width font
  // without a glyph, which is no failure; a text neither font holds is.
  TempDir dir;
  const Pair pair = builder_pair();
  fixture::write_file(dir / "HALF.FNT", pair.half);
  fixture::write_file(dir / "FULL.FNT", pair.full);
  fixture::write_file(dir / "kana.txt", "\xE3\x81\x82\xE3\x81\x84\n");  // あい
  fixture::write_file(dir / "kanji.txt", "\xE6\xBC\xA2\n");                // 漢, beyond FULL's areas
  Result r = conv(dir.path(), {"--format", "lvgl-bin", "--text", "kana.txt", "HALF.FNT",
                               "FULL.FNT", "kana.bin"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("kana.bin: 2 glyphs, 0 blank, 0 areas")) << r.err;
  std::string error;
  const display::BinFont bin = display::read_lvgl_bin(fixture::read_file(dir / "kana.bin"), error);
  EXPECT_EQ("", error);
  EXPECT_EQ((std::vector<std::uint32_t>{0x3042, 0x3044}), keys_of(bin.glyphs));
  r = conv(dir.path(), {"--format", "lvgl-bin", "--text", "kanji.txt", "--allow-missing",
                        "HALF.FNT", "FULL.FNT", "kanji.bin"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: HALF.FNT: the input has no glyph for the codes asked for; --codes or "
            "--encoding can ask for others\n",
            r.err);
  EXPECT_FALSE(fs::exists(dir / "kanji.bin"));
}

TEST(DisplayFonts, TheUiTextsSubsetTakesItsLookalikesJisSide) {
  // --text of a text written with U+301C WAVE DASH, where code page 932 has
  // U+FF5E at 8160: the font draws both with 8160's glyph; GFX's numbers
  // follow the characters from the first one's code.
  if (!have_command("c++")) GTEST_SKIP() << "no C++ compiler here";
  TempDir dir;
  const Pair pair = builder_pair();
  fixture::write_file(dir / "HALF.FNT", pair.half);
  fixture::write_file(dir / "FULL.FNT", pair.full);
  fixture::write_file(dir / "wave.txt", "A\xE3\x80\x9C\xE3\x81\x82\n");  // A〜あ
  const Result r = conv(dir.path(), {"--format", "gfx", "--text", "wave.txt", "--symbol", "wave",
                                     "HALF.FNT", "FULL.FNT", "wave.h"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("wave.h: 4 glyphs, 0 blank, 0 areas")) << r.err;
  const std::string header = fixture::read_file(dir / "wave.h");
  EXPECT_NE(std::string::npos,
            header.find("static const uint16_t wave_chars[] PROGMEM = {\n"
                        "  0x0041, 0x301C, 0x3042, 0xFF5E,\n};"))
      << header;
  const display::CellFont cells = display::read_fontx2_chars(pair.half, pair.full);
  Drawn drawn;
  ASSERT_EQ("", draw_gfx(dir.path(), "wave.h", "wave", {0x41, 0x301C, 0x3042, 0xFF5E}, {}, drawn));
  EXPECT_EQ("", display::compare(only(display::glyphs_of(cells, drawn.line.ascent),
                                      {0x41, 0x301C, 0x3042, 0xFF5E}),
                                 drawn.glyphs));
  EXPECT_EQ(drawn.glyphs.at(0x301C), drawn.glyphs.at(0xFF5E));
}

}  // namespace
