// The command line of vindrel-conv: options as "--name value" or
// "--name=value", then INPUT and OUTPUT.
#include "conv/conv_options.h"
#include "text/escape.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "conv/conv_codes.h"
#include "conv/output/csource_writer.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_options.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// A whole decimal number from `low` to `high`, an optional '-' first.
bool read_int(std::string_view text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6) return false;
  bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  value = negative ? -n : n;
  return value >= low && value <= high;
}

// "A" and "B" of "AxB" or "A,B" at the separator.
bool split_pair(std::string_view text, char separator, std::string_view& a,
                std::string_view& b) {
  std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  a = text.substr(0, at);
  b = text.substr(at + 1);
  return true;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Sets the option `name` from `value`. Returns an empty text or the reason.
std::string set_option(std::string_view name, std::string_view value, ConvOptions& options) {
  std::string v(value);
  if (name == "size") {
    std::string_view w, h;
    int width = 0, height = 0;
    bool pair = split_pair(value, 'x', w, h);
    if (!pair) w = h = value;
    if (!read_int(w, 1, 255, width) || !read_int(h, 1, 255, height))
      return "bad --size '" + v + "': give WxH or H, from 1 to 255 dots";
    options.cell_width = width;
    options.cell_height = height;
  } else if (name == "type") {
    if (value == "single") {
      options.type = CodeType::SINGLE;
    } else if (value == "double") {
      options.type = CodeType::DOUBLE;
    } else {
      return "bad --type '" + v + "': give single or double";
    }
  } else if (name == "encoding") {
    if (value == "sjis") {
      options.encoding = Encoding::SJIS;
    } else if (value == "unicode") {
      options.encoding = Encoding::UNICODE;
    } else if (value == "raw") {
      options.encoding = Encoding::RAW;
    } else {
      return "bad --encoding '" + v + "': give sjis, unicode or raw";
    }
    options.encoding_given = true;
  } else if (name == "codes") {
    std::string error;
    if (!chk_code_list(v, options.codes, error)) return "bad --codes '" + v + "': " + error;
  } else if (name == "test-font") {
    std::string_view w, h;
    if (!split_pair(value, 'x', w, h) || !read_int(w, 8, 255, options.cell_width) ||
        !read_int(h, 8, 255, options.cell_height))
      return "bad --test-font '" + v + "': give WxH, each from 8 to 255 dots";
    options.test_font = true;
  } else if (name == "text") {
    if (value.empty()) return "bad --text: give a file, or - for standard input";
    options.text = v;
  } else if (name == "name") {
    if (value.size() > 8) return "bad --name '" + v + "': at most 8 bytes";
    options.name = v;
    options.name_given = true;
  } else if (name == "face") {
    if (!read_int(value, 0, 65535, options.face))
      return "bad --face '" + v + "': give the number of a face, 0 the first";
  } else if (name == "pixel-size") {
    if (!read_int(value, 1, 1024, options.pixel_size))
      return "bad --pixel-size '" + v + "': give 1 to 1024 pixels";
  } else if (name == "offset") {
    std::string_view x, y;
    if (!split_pair(value, ',', x, y) || !read_int(x, -255, 255, options.offset_x) ||
        !read_int(y, -255, 255, options.offset_y))
      return "bad --offset '" + v + "': give DX,DY, each from -255 to 255";
  } else if (name == "columns") {
    if (!read_int(value, 1, 256, options.columns))
      return "bad --columns '" + v + "': give 1 to 256";
  } else if (name == "scale") {
    if (!read_int(value, 1, 64, options.scale)) return "bad --scale '" + v + "': give 1 to 64";
  } else if (name == "symbol") {
    bool valid = !value.empty() && !std::isdigit(static_cast<unsigned char>(value[0]));
    for (char c : value) valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!valid) return "bad --symbol '" + v + "': give a C identifier";
    if (is_c_keyword(value)) return "bad --symbol '" + v + "': a keyword of C or C++";
    options.symbol = v;
  } else if (name == "attribute") {
    if (value.find_first_of("\n\r") != std::string_view::npos)
      return "bad --attribute: give it on one line";
    options.attribute = v;
  } else {
    return "unknown option --" + std::string(name);
  }
  return "";
}

}  // namespace

bool chk_code_list(const std::string& text, std::vector<CodeRange>& codes, std::string& error) {
  if (text.empty()) {
    error = "no codes";
    return false;
  }
  std::string_view rest = text;
  while (true) {
    std::size_t comma = rest.find(',');
    std::string item(rest.substr(0, comma));
    // vindrel's own parser: two digits for a single-byte code, four for a
    // double-byte one, the text cut at its hyphen (hence the copy).
    std::string cut = item;
    std::size_t digits = item.size() == 2 || item.size() == 5 ? 2 : 4;
    CodeRange range{};
    // A named set stands for its ranges.
    if (get_code_set(item, codes)) {
      if (comma == std::string_view::npos) return true;
      rest.remove_prefix(comma + 1);
      continue;
    }
    // An item that starts with a letter and holds one that is no hex digit
    // was meant as the name of a set.
    if (!item.empty() && std::isalpha(static_cast<unsigned char>(item[0])) &&
        item.find_first_not_of("0123456789ABCDEFabcdef-") != std::string::npos) {
      error = "'" + item + "' is not a code set (give " + CODE_SET_NAMES + ")";
      return false;
    }
    if (item.empty() || chk_code_text(cut.data(), digits, range) != ERR_NONE) {
      error = "'" + item + "' is not a code of 2 or 4 hex digits or a range of two";
      return false;
    }
    if (range.start_code > range.end_code) {
      error = "'" + item + "' starts above its end";
      return false;
    }
    codes.push_back(range);
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

namespace {

std::string parse_options(int argc, char** argv, ConvOptions& options);

}  // namespace

bool chk_conv_options(int argc, char** argv, ConvOptions& options, std::string& error) {
  error = one_line(parse_options(argc, argv, options));
  return error.empty();
}

namespace {

// The format an output's name asks for: "" and the format, or the reason.
std::string output_format(const ConvOptions& options, OutputFormat& format) {
  if (options.output == "-") {
    format = options.map ? OutputFormat::MAP : OutputFormat::FONTX2;
    return "";
  }
  std::size_t dot = options.output.find_last_of('.');
  std::size_t slash = options.output.find_last_of("/\\");
  std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash)
          ? ""
          : lower(std::string_view(options.output).substr(dot));
  if (options.map) {
    if (extension == ".map") {
      format = OutputFormat::MAP;
    } else if (extension == ".c") {
      format = OutputFormat::C_SOURCE;
    } else if (extension == ".h") {
      format = OutputFormat::C_HEADER;
    } else {
      return options.output + ": unknown map format (give .map, .c, .h or -)";
    }
  } else if (extension == ".fnt") {
    format = OutputFormat::FONTX2;
  } else if (extension == ".bdf") {
    format = OutputFormat::BDF;
  } else if (extension == ".yaff") {
    format = OutputFormat::YAFF;
  } else if (extension == ".png") {
    format = OutputFormat::PNG;
  } else if (extension == ".c") {
    format = OutputFormat::C_SOURCE;
  } else if (extension == ".h") {
    format = OutputFormat::C_HEADER;
  } else if (extension == ".map") {
    return options.output + ": a map goes with --map";
  } else {
    return options.output + ": unknown output format (give .fnt, .bdf, .yaff, .png, .c, .h or -)";
  }
  return "";
}

std::string parse_options(int argc, char** argv, ConvOptions& options) {
  std::vector<std::string> files;
  std::vector<std::string> given;  // the options with a value, by name
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return "";
    }
    if (arg == "--version") {
      options.version = true;
      return "";
    }
    if (arg == "--header") {
      options.header = true;
      continue;
    }
    if (arg == "--allow-missing") {
      options.allow_missing = true;
      continue;
    }
    if (arg == "--map") {
      options.map = true;
      continue;
    }
    if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      std::string_view name = arg.substr(2), value;
      std::size_t equals = name.find('=');
      if (equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return "option --" + std::string(name) + " needs a value";
      }
      std::string error = set_option(name, value, options);
      if (!error.empty()) return error;
      given.emplace_back(name);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + std::string(arg);
    } else {
      files.emplace_back(arg);
    }
  }
  // A test font is made, not read: OUTPUT alone.
  if (options.test_font) {
    if (files.size() != 1) return "--test-font makes OUTPUT alone: give no INPUT";
    files.insert(files.begin(), "test font");
    if (options.encoding_given && options.encoding == Encoding::UNICODE)
      return "--test-font draws Shift-JIS codes: give --encoding sjis or raw";
    if (!options.encoding_given) options.encoding_given = true;  // sjis, also for BDF
  }
  if (options.map) {
    // A map is made of the fonts' codes alone: only the C output's options
    // shape it.
    for (const std::string& name : given)
      if (name != "symbol" && name != "attribute") return "--" + name + " does not go with --map";
    if (files.size() != 2 && files.size() != 3)
      return "give FONT OUTPUT or HALF FULL OUTPUT with --map (see --help)";
    if (files.size() == 3) options.full = files[1];
  } else if (files.size() != 2) {
    return "give INPUT and OUTPUT (see --help)";
  }
  for (const std::string& file : files)
    if (file.empty()) return "an empty file name";
  options.input = files.front();
  options.output = files.back();
  std::string error = output_format(options, options.format);
  if (!error.empty()) return error;
  if (options.header && options.format != OutputFormat::C_SOURCE)
    return "--header goes with a .c output";
  if (options.allow_missing && options.text.empty()) return "--allow-missing goes with --text";
  if (!options.text.empty() && options.encoding == Encoding::RAW)
    return "--text needs codes of characters: give --encoding sjis or unicode";
  return "";
}

}  // namespace

std::string conv_usage(const std::string& program) {
  return "Usage : " + program + " [options] INPUT OUTPUT\n"
         "        " + program + " --test-font WxH [options] OUTPUT\n"
         "        " + program + " --map [--symbol NAME] [--attribute TEXT] [--header]\n"
         "                     FONT | HALF FULL  OUTPUT\n"
         "Makes a FONTX2 font (OUTPUT.fnt, or - for standard output), a BDF font\n"
         "(OUTPUT.bdf), yaff text to edit (OUTPUT.yaff), a glyph sheet (OUTPUT.png) or\n"
         "C source of the FONTX2 bytes (OUTPUT.c, OUTPUT.h) from a FONTX2, yaff, BDF,\n"
         "PCF, TrueType, OpenType or Windows FNT font; with --map, a map from Unicode to\n"
         "the codes of a FONTX2 font or of a half-width and full-width pair (OUTPUT.map,\n"
         "or C source of it: .c, .h).\n"
         "\n"
         "  --size WxH | H          the cell in dots (outline fonts need it)\n"
         "  --type single|double    single-byte (00-FF) or double-byte (code areas)\n"
         "  --encoding sjis|unicode|raw\n"
         "                          output codes: Shift-JIS (CP932), Unicode, or the\n"
         "                          input's own codes\n"
         "  --codes LIST            the codes to keep, such as 20-7E or 8140-84BE,889F-9872,\n"
         "                          and sets: ascii, kana, jis-symbols, jis1, jis2, jis,\n"
         "                          cp932, user\n"
         "  --text FILE             also the codes of the characters of a UTF-8 text\n"
         "                          (- for standard input)\n"
         "  --allow-missing         with --text, list characters without a code, go on\n"
         "  --test-font WxH         a font whose glyphs show their own codes, no INPUT\n"
         "  --name NAME             the FONTX2 font name (at most 8 bytes)\n"
         "  --face N                the face of a font collection (.ttc), 0 the first\n"
         "  --pixel-size N          the em of an outline font, when not the largest\n"
         "                          whose line fits the cell\n"
         "  --offset DX,DY          moves every glyph in the cell\n"
         "  --columns N, --scale N  the sheet: glyphs a row (16), pixels a dot (3)\n"
         "  --symbol NAME           the C array's name (default: from OUTPUT)\n"
         "  --attribute TEXT        a qualifier before the C array, such as PROGMEM\n"
         "  --header                with OUTPUT.c, also write OUTPUT.h\n"
         "  --map                   make the map of FONT, or of HALF and FULL\n"
         "  --help, --version\n";
}
