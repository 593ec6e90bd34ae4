// Reading BDF fonts in the tests, apart from the converter's own code: the
// references that Debian's pcf2bdf and otf2bdf write, and the converter's
// BDF output.
#ifndef VINDREL_TESTS_BDF_READER_H_
#define VINDREL_TESTS_BDF_READER_H_

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bdf {

struct Char {
  int width = 0, height = 0, x_offset = 0, y_offset = 0;  // BBX
  int advance = 0;                                        // DWIDTH
  // Each row is `width` long once parsed, but their number is that of the lines read and may
  // differ from `height`.
  std::vector<std::string> rows;                          // '#' and '.'
};

struct Font {
  std::string family, registry, encoding;
  int ascent = 0, descent = 0;
  int bbx_width = 0, bbx_height = 0;
  // Characters with a negative ENCODING are left out, and a repeated code keeps the last one read.
  std::map<long, Char> chars;  // by ENCODING
};

inline std::string unquote(std::string text) {
  if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// The words of a line of BDF, split at spaces.
inline std::vector<std::string_view> words_of(std::string_view line) {
  // The words are views into the text behind `line`, which must outlive them. Carriage returns
  // separate too, so CRLF files leave none on the last word.
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
    std::size_t end = line.find_first_of(" \t\r", at);
    // At the last word `end` is npos; substr stops at the line's end, and the next search from
    // npos finds nothing and ends the loop.
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// atoi needs a terminating null, which a view lacks, hence the copy. A word that is no number
// gives 0.
inline int number(std::string_view word) { return std::atoi(std::string(word).c_str()); }

inline Font parse(const std::string& text) {
  Font font;
  Char current;
  long code = -1;
  bool bitmap = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    const std::string_view key = words[0];
    // Used for values that may hold spaces: of FAMILY_NAME "Some Font", words[1] would be only
    // "Some with its opening quote. The key must start the line, as its length is what gets
    // skipped.
    auto rest = [&] {  // the line after its key
      std::string_view value = line.substr(key.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
      return std::string(value);
    };
    // Tested before the keywords, since between BITMAP and ENDCHAR the lines are hex digits and
    // not keys.
    if (bitmap && key != "ENDCHAR") {
      std::string row;
      for (char hex : key) {
        // Setting bit 0x20 makes a letter lower case, so 'A' and 'a' both give 10, which the next
        // line draws as "#.#.".
        int v = hex <= '9' ? hex - '0' : (hex | 0x20) - 'a' + 10;
        for (int bit = 3; bit >= 0; --bit) row += (v >> bit) & 1 ? '#' : '.';
      }
      // BDF pads rows to whole bytes: at width 12, "8010" gives 16 dots and is cut to 12. BBX must
      // therefore come before BITMAP.
      row.resize(static_cast<std::size_t>(current.width), '.');
      current.rows.push_back(row);
    } else if (key == "FONTBOUNDINGBOX" && words.size() >= 3) {
      font.bbx_width = number(words[1]);
      font.bbx_height = number(words[2]);
    } else if (key == "FAMILY_NAME") {
      font.family = unquote(rest());
    } else if (key == "CHARSET_REGISTRY" && words.size() >= 2) {
      font.registry = unquote(std::string(words[1]));
    } else if (key == "CHARSET_ENCODING" && words.size() >= 2) {
      font.encoding = unquote(std::string(words[1]));
    } else if (key == "FONT_ASCENT" && words.size() >= 2) {
      font.ascent = number(words[1]);
    } else if (key == "FONT_DESCENT" && words.size() >= 2) {
      font.descent = number(words[1]);
    } else if (key == "STARTCHAR") {
      // Starting afresh keeps the box, advance and rows of the character before from leaking into
      // this one.
      current = Char{};
      code = -1;
    } else if (key == "ENCODING" && words.size() >= 2) {
      code = std::atol(std::string(words[1]).c_str());
    } else if (key == "DWIDTH" && words.size() >= 2) {
      current.advance = number(words[1]);
    } else if (key == "BBX" && words.size() >= 5) {
      current.width = number(words[1]);
      current.height = number(words[2]);
      current.x_offset = number(words[3]);
      current.y_offset = number(words[4]);
    } else if (key == "BITMAP") {
      bitmap = true;
    } else if (key == "ENDCHAR") {
      bitmap = false;
      // A code still at -1, from no ENCODING line or from "ENCODING -1", has no place in the map
      // and the character is dropped.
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
  // The box's top lies y_offset + height rows above the baseline. With ascent 12, height 10 and
  // y_offset -2 it starts at row 12 - 8 = 4 and ends at row 13, two rows below the baseline.
  int top = ascent - (c.y_offset + c.height);
  // Bounded by the rows read as well as by the height, since a character may have fewer bitmap
  // lines than its BBX states.
  for (int r = 0; r < c.height && r < static_cast<int>(c.rows.size()); ++r)
    for (int x = 0; x < c.width; ++x)
      if (c.rows[r][x] == '#' && top + r >= 0 && top + r < height && c.x_offset + x >= 0 &&
          c.x_offset + x < width)
        cell[top + r][c.x_offset + x] = '#';
  return cell;
}

}  // namespace bdf

#endif  // VINDREL_TESTS_BDF_READER_H_
