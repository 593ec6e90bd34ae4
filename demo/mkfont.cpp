// Builds a FONTX2 font from glyphs drawn as text, for the demo.
//
//   mkfont INPUT.txt OUTPUT.FNT
//
// The input holds lines "name NAME", "size X Y", "type 0|1", for a
// double-byte font one "area START END" per code area (hexadecimal), and then
// "glyph CODE" followed by Y rows of X characters, '#' for a set dot and '.'
// for a clear one. Lines starting with '#' outside a glyph are comments.
// Codes without a glyph are left blank.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "font_builder.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: demo/mkfont.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

int fail(const std::string& message) {
  std::cerr << "mkfont: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: mkfont INPUT.txt OUTPUT.FNT");
  std::ifstream in(argv[1]);
  if (!in) return fail(std::string("cannot read ") + argv[1]);

  std::string name;
  int x_size = 0, y_size = 0, type = 0;
  std::vector<std::pair<unsigned, unsigned>> areas;
  std::map<unsigned, std::string> glyphs;  // code -> glyph bytes

  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "name") {
      words >> name;
    } else if (word == "size") {
      words >> x_size >> y_size;
    } else if (word == "type") {
      words >> type;
    } else if (word == "area") {
      unsigned start = 0, end = 0;
      words >> std::hex >> start >> end;
      areas.emplace_back(start, end);
    } else if (word == "glyph") {
      unsigned code = 0;
      words >> std::hex >> code;
      std::size_t row_bytes = builder::row_bytes(x_size);
      std::string glyph;
      for (int y = 0; y < y_size; ++y) {
        std::string row;
        ++line_no;
        if (!std::getline(in, row) || static_cast<int>(row.size()) < x_size)
          return fail("line " + std::to_string(line_no) + ": short glyph row");
        std::string bytes(row_bytes, '\0');
        for (int x = 0; x < x_size; ++x)
          if (row[x] == '#') bytes[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        glyph += bytes;
      }
      glyphs[code] = glyph;
    } else {
      return fail("line " + std::to_string(line_no) + ": unknown word " + word);
    }
    if (!words && !words.eof())
      return fail("line " + std::to_string(line_no) + ": bad value");
  }

  builder::Font font{.name = name, .x_size = x_size, .y_size = y_size, .type = type};
  for (auto [start, end] : areas)
    font.areas.emplace_back(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end));
  std::string blank(builder::glyph_size(font), '\0');
  std::string out = builder::font_bytes(font, [&](std::uint16_t code) {
    auto glyph = glyphs.find(code);
    return glyph == glyphs.end() ? blank : glyph->second;
  });

  try {
    builder::write_file(argv[2], out);
  } catch (const std::exception&) {
    return fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
