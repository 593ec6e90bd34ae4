// The command line of vindrel-conv: options as "--name value" or
// "--name=value", then INPUT and OUTPUT. The table of options below gives
// the parsing, the usage text and the checks; OUTPUT's name picks a row of
// the writers' table (conv/output/writers.h).
#include "conv/conv_options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "conv/model/conv_codes.h"
#include "conv/input/readers.h"
#include "conv/output/writers.h"
#include "escape.h"

namespace {

// Turns argv into a ConvOptions in one pass: options go through read_option() to the setter of
// their table row, and the other arguments gather as file names. The checks that need more than
// one option wait until the pass is over: chk_files() settles INPUT and OUTPUT, OUTPUT picks the
// writer, and then the check functions of the given rows run. The order of options therefore does
// not matter to them. The first failure ends the reading, with its reason in `error`. conv_usage()
// prints from the same table, so a new option needs a row and a setter.
[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_options.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool read_int(std::string_view text, int low, int high, int& value) {
  return read_option_int(text, low, high, value);
}

// "A" and "B" of "AxB" or "A,B" at the separator.
bool split_pair(std::string_view text, char separator, std::string_view& a,
                std::string_view& b) {
  // The first separator counts and later ones stay in `b`: "8x8x8" gives "8" and "8x8", which
  // read_int() then refuses at the 'x'.
  std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  a = text.substr(0, at);
  b = text.substr(at + 1);
  return true;
}

bool refuse(const char* name, std::string_view value, const std::string& what,
            std::string& error) {
  return refuse_option(name, value, what, error);
}

// The options' setters and checks, in the order of the table.

bool set_size(std::string_view value, ConvOptions& options, std::string& error) {
  std::string_view w, h;
  // A lone number makes a square cell: "16" has no 'x', so both sides read it and the cell is 16
  // by 16. The locals keep `options` unchanged until both numbers are good.
  if (!split_pair(value, 'x', w, h)) w = h = value;
  int width = 0, height = 0;
  if (!read_int(w, 1, 255, width) || !read_int(h, 1, 255, height))
    return refuse("size", value, "give WxH or H, from 1 to 255 dots", error);
  options.cell_width = width;
  options.cell_height = height;
  return true;
}

bool set_type(std::string_view value, ConvOptions& options, std::string& error) {
  if (value == "single")
    options.type = CodeType::SINGLE;
  else if (value == "double")
    options.type = CodeType::DOUBLE;
  else
    return refuse("type", value, "give single or double", error);
  return true;
}

bool set_encoding(std::string_view value, ConvOptions& options, std::string& error) {
  if (value == "sjis")
    options.encoding = Encoding::SJIS;
  else if (value == "unicode")
    options.encoding = Encoding::UNICODE;
  else if (value == "raw")
    options.encoding = Encoding::RAW;
  else
    return refuse("encoding", value, "give sjis, unicode or raw", error);
  // Tells a chosen encoding from the default: the value alone cannot, since the user may name the
  // default itself. chk_files() reads it, and so does the plan.
  options.encoding_given = true;
  return true;
}

bool set_codes(std::string_view value, ConvOptions& options, std::string& error) {
  std::string reason;
  // Ranges are appended to options.codes, which is not cleared here, so a second --codes adds to
  // the first instead of replacing it.
  if (!chk_code_list(std::string(value), options.codes, reason))
    return refuse("codes", value, reason, error);
  return true;
}

bool set_text(std::string_view value, ConvOptions& options, std::string& error) {
  if (value.empty()) {
    error = "bad --text: give a file, or - for standard input";
    return false;
  }
  options.text = value;
  return true;
}

bool chk_text(const ConvOptions& options, std::string& error) {
  // Runs after the whole command line is read, so an --encoding that stands after --text counts
  // too.
  if (options.encoding != Encoding::RAW) return true;
  error = "--text needs codes of characters: give --encoding sjis or unicode";
  return false;
}

bool set_allow_missing(std::string_view, ConvOptions& options, std::string&) {
  options.allow_missing = true;
  return true;
}

bool chk_allow_missing(const ConvOptions& options, std::string& error) {
  // set_text() refuses an empty name, so an empty `text` here means that --text was not given.
  if (!options.text.empty()) return true;
  error = "--allow-missing goes with --text";
  return false;
}

bool set_test_font(std::string_view value, ConvOptions& options, std::string& error) {
  std::string_view w, h;
  // Fills the same cell fields as --size. They are written directly, the width even when the
  // height then fails, which does no harm as a refusal ends the run.
  if (!split_pair(value, 'x', w, h) || !read_int(w, 8, 255, options.cell_width) ||
      !read_int(h, 8, 255, options.cell_height))
    return refuse("test-font", value, "give WxH, each from 8 to 255 dots", error);
  options.test_font = true;
  return true;
}

bool set_name(std::string_view value, ConvOptions& options, std::string& error) {
  if (value.size() > 8) return refuse("name", value, "at most 8 bytes", error);
  options.name = value;
  // Kept apart from the name because an empty one can be given on purpose, as "--name=". Without
  // this flag it would look like no name, and the font would take the input's family name.
  options.name_given = true;
  return true;
}

bool set_face(std::string_view value, ConvOptions& options, std::string& error) {
  return read_int(value, 0, MAX_FACE, options.face) ||
         refuse("face", value, "give the number of a face, 0 the first", error);
}

bool set_pixel_size(std::string_view value, ConvOptions& options, std::string& error) {
  return read_int(value, 1, 1024, options.pixel_size) ||
         refuse("pixel-size", value, "give 1 to 1024 pixels", error);
}

bool set_offset(std::string_view value, ConvOptions& options, std::string& error) {
  std::string_view x, y;
  // read_int() takes the sign, so "-1,2" moves by -1 and 2. The `||` reaches refuse() when the
  // comma is absent or either number is bad.
  return (split_pair(value, ',', x, y) && read_int(x, -255, 255, options.offset_x) &&
          read_int(y, -255, 255, options.offset_y)) ||
         refuse("offset", value, "give DX,DY, each from -255 to 255", error);
}

bool set_format(std::string_view value, ConvOptions& options, std::string& error) {
  if (value.empty()) return refuse("format", value, "give the name of a format", error);
  options.format = value;
  return true;
}

bool set_map(std::string_view, ConvOptions& options, std::string&) {
  options.map = true;
  return true;
}

bool set_verbose(std::string_view, ConvOptions& options, std::string&) {
  options.verbose = true;
  return true;
}

bool set_keep_blank(std::string_view, ConvOptions& options, std::string&) {
  options.keep_blank = true;
  return true;
}

bool chk_keep_blank(const ConvOptions& options, std::string& error) {
  if (options.map) return true;
  error = "--keep-blank goes with --map";
  return false;
}

bool set_help(std::string_view, ConvOptions& options, std::string&) {
  options.help = true;
  return true;
}

bool set_version(std::string_view, ConvOptions& options, std::string&) {
  options.version = true;
  return true;
}

}  // namespace

namespace {

// The rows of the writers' options, each once, in the writers' order.
std::vector<ConvOptionRow> writer_option_rows() {
  std::vector<ConvOptionRow> rows;
  for (const Writer* writer : get_writers())
    for (const WriterOption& option : writer->options) {
      bool listed = false;
      for (const ConvOptionRow& row : rows) listed = listed || row.of_writer == &option;
      if (!listed)
        rows.push_back({option.name, nullptr, option.value, option.help, option.map_too, nullptr,
                        nullptr, &option});
    }
  return rows;
}

// The help of --format, with the formats' names.
const char* format_help() {
  static const std::string help = "OUTPUT's format, where its name does not tell:\n" +
                                  get_writer_names(false) + "; with --map " +
                                  get_writer_names(true);
  return help.c_str();
}

std::vector<ConvOptionRow> make_option_table() {
  //   name, alias, value, help, map_too, set, check
  std::vector<ConvOptionRow> table = {
      {"size", nullptr, "WxH | H", "the cell in dots (outline fonts need it)", false, set_size,
       nullptr},
      {"type", nullptr, "single|double", "single-byte (00-FF) or double-byte (code areas)", false,
       set_type, nullptr},
      {"encoding", nullptr, "sjis|unicode|raw",
       "output codes: Shift-JIS (CP932), Unicode, or the\ninput's own codes", false, set_encoding,
       nullptr},
      {"codes", nullptr, "LIST",
       "the codes to keep, such as 20-7E or 8140-84BE,889F-9872,\n"
       "and sets: ascii, kana, jis-symbols, jis1, jis2, jis,\nnec13, ibm, cp932, user",
       false, set_codes, nullptr},
      {"text", nullptr, "FILE",
       "also the codes of the characters of a UTF-8 text\n(- for standard input)", false,
       set_text, chk_text},
      {"allow-missing", nullptr, nullptr, "with --text, list characters without a code, go on",
       false, set_allow_missing, chk_allow_missing},
      {"test-font", nullptr, "WxH", "a font whose glyphs show their own codes, no INPUT", false,
       set_test_font, nullptr},
      {"name", nullptr, "NAME", "the FONTX2 font name (at most 8 bytes)", false, set_name,
       nullptr},
      {"face", nullptr, "N", "the face of a font collection (.ttc), 0 the first", false, set_face,
       nullptr},
      {"pixel-size", nullptr, "N",
       "the em of an outline font, when not the largest\nwhose line fits the cell", false,
       set_pixel_size, nullptr},
      {"offset", nullptr, "DX,DY", "moves every glyph in the cell", false, set_offset, nullptr},
      {"format", nullptr, "NAME", format_help(), true, set_format, nullptr},
      {"verbose", nullptr, nullptr, "a warning lists every code it tells of, not the first few",
       false, set_verbose, nullptr},
  };
  const std::vector<ConvOptionRow> writers = writer_option_rows();
  table.insert(table.end(), writers.begin(), writers.end());
  table.insert(table.end(), {
      {"map", nullptr, nullptr, "make the map of FONT, or of HALF and FULL", true, set_map,
       nullptr},
      // The map step's own, not a writer's: it chooses what the map holds,
      // in every form it is written in.
      {"keep-blank", nullptr, nullptr,
       "with --map, keep the codes of a single-byte font's\nblank glyphs (the space's is kept always)",
       true, set_keep_blank, chk_keep_blank},
      {"help", "-h", nullptr, "", true, set_help, nullptr},
      {"version", nullptr, nullptr, nullptr, true, set_version, nullptr},
  });
  return table;
}

}  // namespace

const std::vector<ConvOptionRow>& get_conv_option_table() {
  static const std::vector<ConvOptionRow> table = make_option_table();
  return table;
}

bool chk_code_list(const std::string& text, std::vector<CodeRange>& codes, std::string& error) {
  if (text.empty()) {
    error = "no codes";
    return false;
  }
  std::string_view rest = text;
  while (true) {
    std::size_t comma = rest.find(',');
    // Without a comma, `comma` is npos and the item is all that is left. Ranges of items before a
    // bad one stay in `codes` when this returns false.
    std::string item(rest.substr(0, comma));
    // vindrel's own parser: two digits for a single-byte code, four for a
    // double-byte one, the text cut at its hyphen (hence the copy).
    std::string cut = item;
    // Length tells the two forms apart: "20" (2) and "20-7E" (5) have two-digit codes; "8140" (4)
    // and "8140-84BE" (9) have four. Any other length is tried as four digits and left to the
    // parser to refuse.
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
      // An item such as "kana2" ends here, with the names that exist, since 'k' is no hex digit.
      // "A0-DF" also starts with a letter but goes on to the code parser.
      error = "'" + item + "' is not a code set (give " + CODE_SET_NAMES + ")";
      return false;
    }
    // The test for an empty item comes first, so the parser is not run on one. The messages quote
    // `item`, as the parser may have cut `cut`.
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

// The row of the option named `name`, or nullptr.
const ConvOptionRow* find_option(std::string_view name) {
  // The whole name must match; a shortened one such as "--enc" finds no row.
  for (const ConvOptionRow& row : get_conv_option_table())
    if (name == row.name) return &row;
  return nullptr;
}

// Sets the option of `row` from `value`.
bool set_option(const ConvOptionRow& row, std::string_view value, ConvOptions& options,
                std::string& error) {
  return row.of_writer != nullptr ? row.of_writer->set(value, options.settings, error)
                                  : row.set(value, options, error);
}

// Reads the option `argv[i]` ("--NAME", "--NAME=VALUE" or an alias), and its
// value from the next argument where it takes one and has no '='; marks it
// in `given`. An unknown option that could take a value takes one first.
bool read_option(int argc, char** argv, int& i, ConvOptions& options,
                 std::vector<const ConvOptionRow*>& given, std::string& error) {
  std::string_view arg = argv[i];
  const ConvOptionRow* row = nullptr;
  for (const ConvOptionRow& r : get_conv_option_table())
    if (r.alias != nullptr && arg == r.alias) row = &r;
  std::string_view name = arg.substr(2), value;
  const std::size_t equals = name.find('=');
  if (row == nullptr) row = find_option(name.substr(0, equals));
  if (row != nullptr && row->value == nullptr && equals == std::string_view::npos) {
    given.push_back(row);
    return set_option(*row, "", options, error);
  }
  if (equals != std::string_view::npos) {
    value = name.substr(equals + 1);
    name = name.substr(0, equals);
  } else if (i + 1 < argc) {
    value = argv[++i];
  } else {
    error = "option --" + std::string(name) + " needs a value";
    return false;
  }
  if (row == nullptr || row->value == nullptr) {
    error = "unknown option --" + std::string(name);
    return false;
  }
  given.push_back(row);
  return set_option(*row, value, options, error);
}

// INPUT and OUTPUT among the `files` of the command line: OUTPUT alone for
// a test font, which is made, not read; FONT or HALF FULL, and OUTPUT, of a
// map, which only the C output's options shape.
bool chk_files(std::vector<std::string> files, const std::vector<const ConvOptionRow*>& given,
               ConvOptions& options, std::string& error) {
  if (options.test_font) {
    if (files.size() != 1) {
      error = "--test-font makes OUTPUT alone: give no INPUT";
      return false;
    }
    files.insert(files.begin(), "test font");
    if (options.encoding_given && options.encoding == Encoding::UNICODE) {
      error = "--test-font draws Shift-JIS codes: give --encoding sjis or raw";
      return false;
    }
    options.encoding_given = true;  // sjis, also for BDF
  }
  if (options.map) {
    for (const ConvOptionRow* row : given)
      if (row->value != nullptr && !row->map_too) {
        error = "--" + std::string(row->name) + " does not go with --map";
        return false;
      }
    if (files.size() != 2 && files.size() != 3) {
      error = "give FONT OUTPUT or HALF FULL OUTPUT with --map (see --help)";
      return false;
    }
    if (files.size() == 3) options.full = files[1];
  } else if (files.size() == 3) {
    options.full = files[1];  // a pair: HALF FULL OUTPUT, the output's writer willing
  } else if (files.size() != 2) {
    error = "give INPUT and OUTPUT (see --help)";
    return false;
  }
  for (const std::string& file : files)
    if (file.empty()) {
      error = "an empty file name";
      return false;
    }
  options.input = files.front();
  options.output = files.back();
  return true;
}

bool read_command_line(int argc, char** argv, ConvOptions& options, std::string& error) {
  std::vector<std::string> files;
  std::vector<const ConvOptionRow*> given;  // the options given, in order
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if ((arg.size() > 2 && arg.substr(0, 2) == "--") || arg == "-h") {
      if (!read_option(argc, argv, i, options, given, error)) return false;
      if (options.help || options.version) return true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + std::string(arg);
      return false;
    } else {
      files.emplace_back(arg);
    }
  }
  if (!chk_files(std::move(files), given, options, error)) return false;
  options.writer = find_writer(options.output, options.map, options.format, error);
  // HALF FULL OUTPUT: a pair, for an output that joins one.
  if (!options.map && !options.full.empty() &&
      (options.writer == nullptr || !options.writer->characters)) {
    error = "give INPUT and OUTPUT (see --help)";
    return false;
  }
  if (options.writer == nullptr) return false;
  if (options.settings.c.header && !options.writer->pairs_header) {
    error = "--header goes with a .c output";
    return false;
  }
  for (const ConvOptionRow& row : get_conv_option_table())
    if (row.check != nullptr && std::find(given.begin(), given.end(), &row) != given.end() &&
        !row.check(options, error))
      return false;
  return true;
}

}  // namespace

bool chk_conv_options(int argc, char** argv, ConvOptions& options, std::string& error) {
  error.clear();
  const bool taken = read_command_line(argc, argv, options, error);
  // Done on every way out, since a message may quote an argument that holds a line break.
  error = one_line(error);
  return taken;
}

namespace {

// `text` in lines of at most 77 columns, broken at spaces, each ending in
// a line end.
std::string wrapped(const std::string& text) {
  constexpr std::size_t WIDTH = 77;
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > WIDTH) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line + "\n";
}

// The formats of the outputs that take a pair, as the usage names them:
// "lvgl|lvgl-bin|gfx".
std::string get_pair_formats() {
  std::string out;
  for (const Writer* writer : get_writers())
    if (writer->characters) out += (out.empty() ? "" : "|") + std::string(writer->name);
  return out;
}

}  // namespace

std::string conv_usage(const std::string& program) {
  std::string out =
      "Usage : " + program + " [options] INPUT OUTPUT\n"
      "        " + program + " --format " + get_pair_formats() + " [options] HALF FULL OUTPUT\n"
      "        " + program + " --test-font WxH [options] OUTPUT\n"
      "        " + program + " --map [--keep-blank] [--symbol NAME] [--attribute TEXT]\n"
      "                     [--header] FONT | HALF FULL  OUTPUT\n" +
      wrapped("Makes " + get_writer_help(false) + " from " + get_reader_help() +
              ", any of them also gzipped; with --map, " + get_writer_help(true) + ".") +
      "\n";
  // Each option's line: its name and value, then its help from the 27th
  // column (on the next line where they reach it), each further line of
  // help there too. A row without help joins the line of the row before.
  const std::string indent(26, ' ');
  const std::vector<ConvOptionRow>& table = get_conv_option_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string line = "  ";
    std::size_t last = i;
    for (std::size_t j = i; j < table.size() && (j == i || table[j].help == nullptr); ++j) {
      line += std::string(j == i ? "" : ", ") + "--" + table[j].name;
      if (table[j].value != nullptr) line += std::string(" ") + table[j].value;
      last = j;
    }
    std::string_view help = table[i].help;
    if (!help.empty()) line += line.size() + 2 <= indent.size() ? std::string(indent.size() - line.size(), ' ') : "\n" + indent;
    for (char c : help) line += c == '\n' ? "\n" + indent : std::string(1, c);
    out += line + "\n";
    i = last;
  }
  return out;
}
