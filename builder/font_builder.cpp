// The font builder: FONTX2 bytes from a description, and the file helpers
// that go with it.
#include "font_builder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace builder {

namespace {

// Builds font files as byte strings, generates glyph data and character code lists for them, and
// moves such bytes to and from disk. A Glyph callback supplies the bitmap for each code, and
// font_bytes joins header, optional area table and bitmaps in the order of the codes. The pattern
// makers yield such callbacks, sized from the same Font so that the glyphs match the header. A
// double-byte font can take its areas from runs_of over an ascending code list. Failures in the
// file helpers surface as exceptions, except during TempDir's clean-up.
[[maybe_unused]] const char MODULE_HEADER_KEYWORD[] = "$Header: builder/font_builder.cpp 1.1 $";
[[maybe_unused]] const char MODULE_REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

namespace fs = std::filesystem;

// Division truncates toward zero, so width 0 gives -1 / 8 + 1 = 1; width 8 gives 1 and width 9
// gives 2.
std::size_t row_bytes(int x_size) { return static_cast<std::size_t>((x_size - 1) / 8 + 1); }

std::size_t glyph_size(const Font& font) {
  return row_bytes(font.x_size) * static_cast<std::size_t>(font.y_size);
}

Glyph pattern(int seed, std::size_t size) {
  // The state h is local to each call, so a code's bitmap depends on seed, size and code alone,
  // not on the order of the calls.
  return [seed, size](std::uint16_t code) {
    std::string glyph(size, '\0');
    std::uint32_t h = static_cast<std::uint32_t>(seed) * 0x9E3779B1u ^ code;
    for (std::size_t i = 0; i < size; ++i) {
      h ^= h << 13;
      h ^= h >> 17;
      h ^= h << 5;
      // Without this addition a state of zero, as seed 0 and code 0 start with, would stay zero
      // through the shifts and xors.
      h += 0x6D2B79F5u + code;
      glyph[i] = static_cast<char>(h >> 24);
    }
    return glyph;
  };
}

Glyph cell_pattern(int seed, const Font& font) {
  const std::size_t row = row_bytes(font.x_size);
  const int spare = static_cast<int>(row * 8) - font.x_size;
  // Dots fill a row from the high bit down: width 12 takes 2 bytes, leaves 4 spare bits and gives
  // the mask 0xF0.
  const auto last = static_cast<unsigned char>(0xFF << spare);
  Glyph glyph = pattern(seed, glyph_size(font));
  return [glyph, row, last](std::uint16_t code) {
    std::string bytes = glyph(code);
    for (std::size_t at = row - 1; at < bytes.size(); at += row)
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) & last);
    return bytes;
  };
}

std::string cell_font_bytes(const Font& font, int seed) {
  return font_bytes(font, cell_pattern(seed, font));
}

std::string header_bytes(const Font& font) {
  // Cutting and then resizing keeps the field at its fixed width for long and short text alike, so
  // later offsets hold.
  std::string out = font.id.substr(0, 6);
  out.resize(6, '\0');
  std::string name = font.name.substr(0, 8);
  name.resize(8, '\0');
  out += name;
  out += static_cast<char>(font.x_size);
  out += static_cast<char>(font.y_size);
  out += static_cast<char>(font.type);
  return out;
}

std::string table_bytes(const std::vector<Area>& areas) {
  // The count is a single byte, so a table can describe at most 255 areas.
  std::string out(1, static_cast<char>(areas.size()));
  for (auto [start, end] : areas) {
    for (std::uint16_t v : {start, end}) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>(v >> 8);
    }
  }
  return out;
}

std::string font_bytes(const Font& font, const Glyph& glyph) {
  std::string out = header_bytes(font);
  if (font.type != 1) {
    for (int code = 0; code <= 0xFF; ++code)
      out += glyph(static_cast<std::uint16_t>(code));
    return out;
  }
  out += table_bytes(font.areas);
  // The loop counter is wider than 16 bits so that an area ending at 0xFFFF terminates. An area
  // whose start exceeds its end adds no glyphs.
  for (auto [start, end] : font.areas)
    for (std::uint32_t code = start; code <= end; ++code)
      out += glyph(static_cast<std::uint16_t>(code));
  return out;
}

std::string with_area(std::string bytes, int i, Area area) {
  // Records follow 17 header bytes and the count byte, so record 2 begins at 18 + 8 = 26.
  std::size_t at = 18 + 4 * static_cast<std::size_t>(i);
  // A one-area table minus its count byte is exactly one 4-byte record, so the replacement keeps
  // the file's length and glyph positions.
  std::string record = table_bytes({area}).substr(1);
  bytes.replace(at, record.size(), record);
  return bytes;
}

std::string font_bytes(const Font& font, int seed) {
  return font_bytes(font, pattern(seed, glyph_size(font)));
}

std::vector<std::uint16_t> jis_x0208_codes() {
  // The defined cells of rows 1-8 (symbols, digits, kana, Greek, Cyrillic,
  // box drawing), then the kanji: rows 16-46 full, 47 to cell 51, rows
  // 48-83 full, 84 to cell 6.
  struct Cells {
    int row, first, last;
  };
  std::vector<Cells> cells = {{1, 1, 94},  {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74},
                              {2, 82, 89}, {2, 94, 94}, {3, 16, 25}, {3, 33, 58}, {3, 65, 90},
                              {4, 1, 83},  {5, 1, 86},  {6, 1, 24},  {6, 33, 56}, {7, 1, 33},
                              {7, 49, 81}, {8, 1, 32}};
  for (int row = 16; row <= 83; ++row) cells.push_back({row, 1, row == 47 ? 51 : 94});
  cells.push_back({84, 1, 6});
  std::vector<std::uint16_t> codes;
  for (const Cells& run : cells) {
    for (int cell = run.first; cell <= run.last; ++cell) {
      // Rows 1 and 2 share lead 0x81; row 62 gets 0x9F and row 63 jumps to 0xE0.
      int lead = (run.row + 1) / 2 + (run.row <= 62 ? 0x80 : 0xC0);
      // Odd rows use trails 0x40 to 0x9E, skipping 0x7F from cell 64 on; even rows start at 0x9F.
      // Row 16, cell 1 thus becomes 0x889F.
      int trail = run.row % 2 == 1 ? cell + 0x3F + (cell >= 64) : cell + 0x9E;
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    }
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::vector<Area> runs_of(const std::vector<std::uint16_t>& codes) {
  std::vector<Area> areas;
  for (std::uint16_t code : codes) {
    // The sum is computed as int, so 0xFFFF + 1 does not wrap to 0. Codes 0x8140, 0x8141, 0x8143
    // give two areas; a repeated code would open an overlapping one.
    if (!areas.empty() && areas.back().second + 1 == code)
      areas.back().second = code;
    else
      areas.emplace_back(code, code);
  }
  return areas;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::FILE* open_bytes(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw std::runtime_error("tmpfile failed");
  // Writing zero bytes returns 0 items, which would look like a failure, so empty input skips the
  // call.
  if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file) != 1)
    throw std::runtime_error("tmpfile write failed");
  std::rewind(file);
  return file;
}

std::string stream_bytes(std::FILE* file) {
  std::fflush(file);
  // All the file holds, wherever the stream was left.
  std::fseek(file, 0, SEEK_END);
  long end = std::ftell(file);
  std::string bytes(static_cast<std::size_t>(end), '\0');
  // Reading starts from the beginning and leaves the stream at the end of the data; the caller's
  // earlier position is not restored.
  std::rewind(file);
  if (end > 0 && std::fread(bytes.data(), bytes.size(), 1, file) != 1)
    throw std::runtime_error("tmpfile read failed");
  return bytes;
}

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() / ("vindrel-test-" + std::to_string(random()));
    // A false result means the folder already exists, so another number is tried; this object
    // never adopts, and later deletes, a folder it did not create.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace builder
