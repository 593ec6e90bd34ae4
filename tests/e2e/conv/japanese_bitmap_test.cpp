// vindrel-conv on every Japanese bitmap font of Debian's that .ci/run
// installs, with no option: each converts to a font of the type its
// characters make, no glyph clipped, every glyph dot for dot as pcf2bdf's
// BDF of the font draws it; the few whose charset has no Shift-JIS codes
// are refused, naming the way out. The fonts are converted in parallel.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "bdf_reader.h"
#include "conv_tool.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

// The packages, as .ci/run installs them.
const char* const PACKAGES[] = {
    "xfonts-intl-japanese", "xfonts-intl-japanese-big", "xfonts-shinonome", "xfonts-ayu",
    "xfonts-kaname",        "xfonts-kappa20",           "xfonts-marumoji",  "xfonts-mplus",
    "xfonts-jisx0213",      "xfonts-a12k12",            "xfonts-mona",      "xfonts-efont-unicode"};

// The lines a command prints; false when it fails.
bool lines_of(const std::string& command, std::vector<std::string>& lines) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  return pclose(pipe) == 0;
}

// Every code of code page 932 by the character it stands for, by glibc's
// tables: single-byte and double-byte apart.
struct Cp932 {
  std::map<long, std::vector<long>> single, double_byte;
  Cp932() {
    iconv_t converter = iconv_open("UTF-32BE", "CP932");
    for (long code = 0; code <= 0xFCFC; ++code) {
      if (code > 0xFF && code < 0x8140) code = 0x8140;
      char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      char* in = code > 0xFF ? bytes : bytes + 1;
      std::size_t in_left = code > 0xFF ? 2 : 1;
      unsigned char out[8];
      char* out_at = reinterpret_cast<char*>(out);
      std::size_t out_left = sizeof out;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      if (iconv(converter, &in, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
          out_left != 4)
        continue;
      long code_point = out[0] << 24 | out[1] << 16 | out[2] << 8 | out[3];
      (code > 0xFF ? double_byte : single)[code_point].push_back(code);
    }
    iconv_close(converter);
  }
};

// The character of a byte of an ISO 8859 part, by glibc; -1 for none.
long latin_char(int part, long code) {
  if (part == 1) return code;
  iconv_t converter = iconv_open("UTF-32BE", ("ISO-8859-" + std::to_string(part)).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return -1;
  char byte = static_cast<char>(code);
  char* in = &byte;
  std::size_t in_left = 1;
  unsigned char out[4];
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t out_left = 4;
  std::size_t result = iconv(converter, &in, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || out_left != 0) return -1;
  return out[0] << 24 | out[1] << 16 | out[2] << 8 | out[3];
}

// A JIS row and cell code in Shift-JIS, by the arithmetic of the standard.
long jis_to_sjis(long code) {
  long row = (code >> 8) - 0x20, cell = (code & 0xFF) - 0x20;
  if (row < 1 || row > 94 || cell < 1 || cell > 94) return -1;
  long lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  long trail = row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E;
  return lead << 8 | trail;
}

// What became of one font.
struct Outcome {
  std::string font;
  bool refused = false;  // with the reason a font of its charset is refused for
  std::string fault;     // empty when it converted as it should
  std::string summary;   // the run's summary line
};

// The output codes a font's codes should give and the type, by its
// charset; false for a charset of no Shift-JIS codes.
bool expected_codes(const bdf::Font& font, const Cp932& cp932, bool& double_byte,
                    std::map<long, long>& expected) {
  const std::string registry = font.registry, encoding = font.encoding;
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string r = upper(registry);
  if (r.starts_with("JISX0208") || r.starts_with("JISC6226") ||
      (r.starts_with("JISX0213") && encoding == "1")) {
    double_byte = true;
    for (const auto& entry : font.chars)
      if (long sjis = jis_to_sjis(entry.first); sjis > 0) expected.emplace(sjis, entry.first);
    return true;
  }
  if (r.starts_with("JISX0201")) {
    double_byte = false;
    for (const auto& entry : font.chars)
      if (entry.first <= 0x7F || (entry.first >= 0xA1 && entry.first <= 0xDF))
        expected.emplace(entry.first, entry.first);
    return true;
  }
  int part = 0;
  if (r == "ISO8859") part = std::atoi(encoding.c_str());
  else if (r != "ISO10646") return false;
  // Half-width glyphs of Unicode, or of Latin letters, make a single-byte
  // font; a Unicode font of full-width glyphs a double-byte one.
  double_byte = r == "ISO10646" && 4 * font.bbx_width >= 3 * (font.ascent + font.descent);
  std::map<long, long> by_char;  // a character's lowest code
  for (const auto& entry : font.chars) {
    long code_point = part > 0 ? latin_char(part, entry.first) : entry.first;
    if (code_point >= 0) by_char.emplace(code_point, entry.first);
  }
  const auto& table = double_byte ? cp932.double_byte : cp932.single;
  for (const auto& [code_point, code] : by_char)
    if (auto found = table.find(code_point); found != table.end())
      for (long out : found->second) expected.emplace(out, code);
  return true;
}

// Checks the conversion of `font` that convert_all() left in `dir`.
Outcome check_font(const std::string& font, const fs::path& dir, const Cp932& cp932) {
  Outcome outcome{font};
  if (!fs::exists(dir / "ref.bdf") || !fs::exists(dir / "status")) {
    outcome.fault = "pcf2bdf or vindrel-conv did not run";
    return outcome;
  }
  const bdf::Font reference = bdf::parse(fixture::read_file(dir / "ref.bdf"));
  bool double_byte = false;
  std::map<long, long> expected;  // the output's code, the font's
  const bool mapped = expected_codes(reference, cp932, double_byte, expected);
  Result r;
  r.status = std::atoi(fixture::read_file(dir / "status").c_str());
  r.err = fixture::read_file(dir / "err");
  std::size_t last = r.err.rfind('\n', r.err.size() - 2);
  outcome.summary = r.err.substr(last == std::string::npos ? 0 : last + 1);
  if (!mapped) {
    outcome.refused = r.status == 1 && r.err.find("--encoding raw") != std::string::npos;
    if (!outcome.refused) outcome.fault = "not refused: " + r.err;
    return outcome;
  }
  if (r.status != 0) {
    outcome.fault = "refused: " + r.err;
    return outcome;
  }
  if (outcome.summary.find(", 0 clipped") == std::string::npos) {
    outcome.fault = "clipped: " + outcome.summary;
    return outcome;
  }
  const Fontx out = read_fontx(fixture::read_file(dir / "OUT.FNT"));
  if (out.type != (double_byte ? 1 : 0)) {
    outcome.fault = std::string("a ") + (out.type ? "double" : "single") + "-byte font";
    return outcome;
  }
  // Each glyph's ink where the reference draws it: one baseline for all
  // (a row offset the same for every glyph), and the pen at one column, or
  // a double-byte font's advance centred across the cell; only a glyph
  // whose ink would cross the cell's edge there is moved, just inside.
  int dx = 1 << 20, dy = 1 << 20;
  struct Placed {
    int column, left, right;  // its pen's column, its ink's first and past its last
  };
  std::vector<Placed> columns;
  for (const auto& [code, rows] : out.glyphs) {
    auto source = expected.find(code);
    int left = 0, top = 0, ref_left = 0, ref_top = 0;
    const std::vector<std::string> got = ink(rows, left, top);
    char where[64];
    std::snprintf(where, sizeof where, "%04lX (of %04lX)", static_cast<long>(code),
                  source == expected.end() ? -1L : source->second);
    if (source == expected.end()) {
      if (!got.empty()) outcome.fault = std::string("ink at ") + where;
      if (!got.empty()) return outcome;
      continue;
    }
    const bdf::Char& c = reference.chars.at(source->second);
    const std::vector<std::string> want = ink(c.rows, ref_left, ref_top);
    if (got != want) {
      outcome.fault = std::string("the glyph at ") + where + " is not pcf2bdf's";
      return outcome;
    }
    if (got.empty()) continue;
    const int column = left - c.x_offset - ref_left + (double_byte ? c.advance / 2 : 0);
    const int row = top + c.y_offset + c.height - ref_top;
    if (dy == 1 << 20) dy = row;
    if (row != dy) {
      outcome.fault = std::string("the glyph at ") + where + " is off the others' baseline";
      return outcome;
    }
    columns.push_back({column, left, left + static_cast<int>(got[0].size())});
  }
  std::map<int, int> counts;  // glyphs by column: the font's is the most common
  for (const Placed& p : columns) ++counts[p.column];
  for (const auto& [column, n] : counts)
    if (dx == 1 << 20 || n > counts[dx]) dx = column;
  const int slack = double_byte ? 1 : 0;  // an advance of odd width centred
  for (const Placed& p : columns) {
    const int moved = dx - p.column;  // where its ink would stand at the font's column
    if (std::abs(moved) <= slack) continue;
    if ((p.left + moved < 0 && p.left == 0) || (p.right + moved > out.width && p.right == out.width))
      continue;
    outcome.fault = "a glyph moved from where the others stand";
    return outcome;
  }
  for (const auto& entry : expected)
    if (!out.glyphs.count(static_cast<std::uint16_t>(entry.first)) &&
        !reference.chars.at(entry.second).rows.empty()) {
      char what[48];
      std::snprintf(what, sizeof what, "%04lX left out", entry.first);
      outcome.fault = what;
      return outcome;
    }
  return outcome;
}

// Runs pcf2bdf and vindrel-conv on each of `fonts` in the folder of its
// number under `dir`, six at a time: ref.bdf, OUT.FNT, what the converter
// printed on standard error (err) and its status. One command starts them
// all, so that the test (under a sanitizer, a large process) forks once.
bool convert_all(const std::vector<std::string>& fonts, const fs::path& dir) {
  std::string list;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    fs::create_directories(dir / std::to_string(i));
    list += fonts[i] + "\n" + (dir / std::to_string(i)).string() + "\n";
  }
  fixture::write_file(dir / "list", list);
  const std::string command =
      "xargs -d '\\n' -P 6 -n 2 sh -c 'cd \"$1\" && zcat \"$0\" > in.pcf && "
      "pcf2bdf -o ref.bdf in.pcf && { \"" + std::string(VINDREL_CONV_PATH) +
      "\" \"$0\" OUT.FNT 2> err; echo $? > status; }' < '" + (dir / "list").string() + "'";
  return std::system(command.c_str()) == 0;
}

TEST(DebianJapaneseBitmapFonts, ConvertWholeDotForDotAsTheirCharactersMake) {
  if (!have_command("pcf2bdf") || !have_command("dpkg")) GTEST_SKIP() << "pcf2bdf or dpkg is missing";
  std::vector<std::string> fonts, missing;
  for (const char* package : PACKAGES) {
    std::vector<std::string> files;
    if (!lines_of(std::string("dpkg -L ") + package + " 2>/dev/null", files)) {
      missing.push_back(package);
      continue;
    }
    for (const std::string& file : files)
      if (file.ends_with(".pcf.gz")) fonts.push_back(file);
  }
  if (!missing.empty()) GTEST_SKIP() << missing.size() << " of the packages are not installed";
  ASSERT_GT(fonts.size(), 250u);

  const Cp932 cp932;
  TempDir dir;
  ASSERT_TRUE(convert_all(fonts, dir.path()));
  std::vector<Outcome> outcomes(fonts.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < fonts.size();)
      outcomes[i] = check_font(fonts[i], dir / std::to_string(i), cp932);
  };
  std::vector<std::thread> workers;
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  for (unsigned i = 0; i < count; ++i) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();

  int right = 0, refused = 0;
  for (const Outcome& o : outcomes) {
    if (o.refused) {
      ++refused;
      std::printf("refused: %s: %s\n", o.font.c_str(), o.summary.c_str());
    } else if (o.fault.empty()) {
      ++right;
    } else {
      ADD_FAILURE() << o.font << ": " << o.fault;
    }
  }
  std::printf("%d of %zu fonts convert as they should; %d refused for their charset\n", right,
              fonts.size(), refused);
  // JIS X 0212, JIS X 0213's plane 2 and Mule's phonetic font: no
  // Shift-JIS codes.
  EXPECT_LE(refused, 8);
}

}  // namespace
