// Reading BDF fonts in the tests, apart from the converter's own code: the
// references that Debian's pcf2bdf and otf2bdf write, and the converter's
// BDF output.
#ifndef VINDREL_TESTS_BDF_READER_H_
#define VINDREL_TESTS_BDF_READER_H_

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bdf {

struct Char {
  int width = 0, height = 0, x_offset = 0, y_offset = 0;  // BBX
  int advance = 0;                                        // DWIDTH
  std::vector<std::string> rows;                          // '#' and '.'
};

struct Font {
  std::string family, registry, encoding;
  int ascent = 0, descent = 0;
  int bbx_width = 0, bbx_height = 0;
  std::map<long, Char> chars;  // by ENCODING
};

inline std::string unquote(std::string text) {
  if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

inline Font parse(const std::string& text) {
  Font font;
  std::istringstream in(text);
  std::string line;
  Char current;
  long code = -1;
  bool bitmap = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (bitmap && key != "ENDCHAR") {
      std::string row;
      for (char hex : key) {
        int v = std::stoi(std::string(1, hex), nullptr, 16);
        for (int bit = 3; bit >= 0; --bit) row += (v >> bit) & 1 ? '#' : '.';
      }
      row.resize(static_cast<std::size_t>(current.width));
      current.rows.push_back(row);
    } else if (key == "FONTBOUNDINGBOX") {
      words >> font.bbx_width >> font.bbx_height;
    } else if (key == "FAMILY_NAME") {
      std::getline(words >> std::ws, font.family);
      font.family = unquote(font.family);
    } else if (key == "CHARSET_REGISTRY") {
      words >> font.registry;
      font.registry = unquote(font.registry);
    } else if (key == "CHARSET_ENCODING") {
      words >> font.encoding;
      font.encoding = unquote(font.encoding);
    } else if (key == "FONT_ASCENT") {
      words >> font.ascent;
    } else if (key == "FONT_DESCENT") {
      words >> font.descent;
    } else if (key == "STARTCHAR") {
      current = Char{};
      code = -1;
    } else if (key == "ENCODING") {
      words >> code;
    } else if (key == "DWIDTH") {
      words >> current.advance;
    } else if (key == "BBX") {
      words >> current.width >> current.height >> current.x_offset >> current.y_offset;
    } else if (key == "BITMAP") {
      bitmap = true;
    } else if (key == "ENDCHAR") {
      bitmap = false;
      if (code >= 0) font.chars[code] = current;
    }
  }
  return font;
}

/// A character drawn into a cell whose baseline is `ascent` rows below its
/// top, its pen at the left edge, as rows of '#' and '.'; ink outside the
/// cell is left out.
inline std::vector<std::string> in_cell(const Char& c, int width, int height, int ascent) {
  std::vector<std::string> cell(static_cast<std::size_t>(height), std::string(width, '.'));
  int top = ascent - (c.y_offset + c.height);
  for (int r = 0; r < c.height && r < static_cast<int>(c.rows.size()); ++r)
    for (int x = 0; x < c.width; ++x)
      if (c.rows[r][x] == '#' && top + r >= 0 && top + r < height && c.x_offset + x >= 0 &&
          c.x_offset + x < width)
        cell[top + r][c.x_offset + x] = '#';
  return cell;
}

}  // namespace bdf

#endif  // VINDREL_TESTS_BDF_READER_H_
