/*
 * Holds the command line, its help text and the manual page to the same tables of options, writers
 * and readers. The option tests go through parse, which runs chk_conv_options on a made-up argv
 * and returns the refusal, so an accepted line compares equal to "". The later tests walk
 * get_conv_option_table, get_writers and get_readers instead of fixed lists, so a new row is
 * checked against the help or the manual without a change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "conv/conv_options.h"
#include "conv/input/readers.h"
#include "conv/output/writers.h"
#include "fixture.h"
#include "text/ascii.h"

namespace fs = std::filesystem;

namespace {

std::string parse(std::vector<std::string> args, ConvOptions& options) {
  // The pointers lead into args, this call's own copy, and are good only until it returns. They
  // need writable characters, which is why program is a non-const string too.
  std::vector<char*> argv;
  static std::string program = "vindrel-conv";
  argv.push_back(program.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  // The reason of a refusal, "" for a command line taken.
  std::string error;
  bool taken = chk_conv_options(static_cast<int>(argv.size()), argv.data(), options, error);
  // A refusal must give a reason and an accepted line must leave none. EXPECT is used because
  // ASSERT returns without a value and so cannot stand in a function that returns a string.
  EXPECT_EQ(taken, error.empty());
  return error;
}

TEST(ConvOptions, Accepted) {
  ConvOptions o;
  // Mixes "--size 16x12" with "--type=double", as both spellings are taken. The value "-1,2"
  // starts with a dash and must still be read as the offset, not as an option.
  ASSERT_EQ("", parse({"--size", "16x12", "--type=double", "--encoding", "raw", "--codes",
                       "20-7E,8140", "--name", "EIGHTCHR", "--pixel-size", "15", "--offset",
                       "-1,2", "in.ttf", "OUT.FNT"},
                      o));
  // WxH gives the width first; a lone H, as in "--size 24" below, sets both sides.
  EXPECT_EQ(16, o.cell_width);
  EXPECT_EQ(12, o.cell_height);
  EXPECT_EQ(CodeType::DOUBLE, o.type);
  EXPECT_EQ(Encoding::RAW, o.encoding);
  ASSERT_EQ(2u, o.codes.size());
  EXPECT_EQ(0x20, o.codes[0].start_code);
  EXPECT_EQ(0x7E, o.codes[0].end_code);
  // A single code becomes a range that starts and ends on itself.
  EXPECT_EQ(0x8140, o.codes[1].start_code);
  EXPECT_EQ(0x8140, o.codes[1].end_code);
  EXPECT_EQ("EIGHTCHR", o.name);
  EXPECT_EQ(15, o.pixel_size);
  EXPECT_EQ(-1, o.offset_x);
  EXPECT_EQ(2, o.offset_y);
  EXPECT_EQ("in.ttf", o.input);
  // An ASSERT, since the next line reads through the pointer. The upper-case OUT.FNT must pick the
  // writer just as .fnt does.
  ASSERT_NE(nullptr, o.writer);
  EXPECT_STREQ("fontx2", o.writer->name);

  struct { std::vector<std::string> args; const char* writer; int width, height; } more[] = {
      {{"--size", "24", "a", "b.BdF"}, "bdf", 24, 24},
      {{"a", "-"}, "fontx2", 0, 0},
      {{"a", "dir.x/font.fnt"}, "fontx2", 0, 0},
      {{"a", "SHEET.PNG"}, "sheet", 0, 0},
      {{"a", "font.Yaff"}, "yaff", 0, 0},
      {{"--header", "a", "font.c"}, "c", 0, 0},
      {{"a", "font.h"}, "h", 0, 0},
      // --format names the output whatever OUTPUT's name says.
      {{"--format", "bdf", "a", "font.txt"}, "bdf", 0, 0},
      {{"--format=h", "a", "font.c"}, "h", 0, 0},
      {{"--format", "fontx2", "a", "-"}, "fontx2", 0, 0},
  };
  for (auto& c : more) {
    // Fresh options for each row, so a size or writer from the row before cannot make this one
    // pass.
    ConvOptions options;
    ASSERT_EQ("", parse(c.args, options));
    ASSERT_NE(nullptr, options.writer);
    EXPECT_STREQ(c.writer, options.writer->name);
    // Without --size both sides stay 0.
    EXPECT_EQ(c.width, options.cell_width);
    EXPECT_EQ(c.height, options.cell_height);
  }

  // --map: a font or a pair, and the C output's options alone.
  struct { std::vector<std::string> args; const char* writer; std::string input, full; } maps[] = {
      {{"--map", "F.FNT", "f.map"}, "map", "F.FNT", ""},
      {{"--map", "H.FNT", "F.FNT", "text.MAP"}, "map", "H.FNT", "F.FNT"},
      {{"H.FNT", "--map", "F.FNT", "-"}, "map", "H.FNT", "F.FNT"},
      {{"--map", "--header", "--symbol=m", "--attribute", "PROGMEM", "H", "F", "m.c"},
       "c", "H", "F"},
      {{"--map", "F.FNT", "m.h"}, "h", "F.FNT", ""},
  };
  for (auto& c : maps) {
    ConvOptions options;
    ASSERT_EQ("", parse(c.args, options));
    EXPECT_TRUE(options.map);
    ASSERT_NE(nullptr, options.writer);
    EXPECT_STREQ(c.writer, options.writer->name);
    // With one font it is the input and full stays empty; with two the half-width one comes first.
    // Where --map stands does not matter: "H.FNT --map F.FNT -" still gives H.FNT as input and
    // F.FNT as full.
    EXPECT_EQ(c.input, options.input);
    EXPECT_EQ(c.full, options.full);
  }

  // C identifiers that only resemble keywords, or hold one, name the array.
  for (const char* symbol : {"Int", "int_", "classes", "_bool", "and_or", "font_8x16"}) {
    ConvOptions options;
    // Keywords are matched whole and by case: "Int" and "int_" pass here, while Refused turns
    // "int" down.
    ASSERT_EQ("", parse({"--symbol", symbol, "a", "b.c"}, options)) << symbol;
    EXPECT_EQ(symbol, options.settings.c.symbol);
  }
}

TEST(ConvOptions, SetsMixWithRanges) {
  ConvOptions o;
  // The ranges keep the order they were given in: 8140 stays between the two sets, though its code
  // is above both. "Kana" also shows that the names of sets are read in any case.
  ASSERT_EQ("", parse({"--codes", "ascii,8140,Kana", "a", "b.fnt"}, o));
  ASSERT_EQ(3u, o.codes.size());
  EXPECT_EQ(0x20, o.codes[0].start_code);
  EXPECT_EQ(0x7E, o.codes[0].end_code);
  EXPECT_EQ(0x8140, o.codes[1].start_code);
  EXPECT_EQ(0x8140, o.codes[1].end_code);
  EXPECT_EQ(0xA1, o.codes[2].start_code);
  EXPECT_EQ(0xDF, o.codes[2].end_code);
}

// The messages are compared word for word, so a change of wording must be made here too. Where a
// line has several faults, the row fixes which is reported: "--header --text t --encoding raw a
// b.fnt" is refused for --header, and the same line without it for --text. Control characters from
// the command line come back escaped, a newline as \x0A. That newline counts as a byte:
// "ABCDEFGH\n" has nine and is too long.
TEST(ConvOptions, Refused) {
  struct { std::vector<std::string> args; const char* error; } cases[] = {
      {{}, "give INPUT and OUTPUT (see --help)"},
      {{"a", "b.fnt", "c"}, "give INPUT and OUTPUT (see --help)"},
      {{"a", "b.gif"}, "b.gif: unknown output format (give .fnt, .bdf, .yaff, .png, .c, .h or -)"},
      {{"a", "dir.fnt/font"}, "dir.fnt/font: unknown output format (give .fnt, .bdf, .yaff, .png, .c, .h or -)"},
      {{"--size", "0x16", "a", "b.fnt"}, "bad --size '0x16': give WxH or H, from 1 to 255 dots"},
      {{"--size", "256", "a", "b.fnt"}, "bad --size '256': give WxH or H, from 1 to 255 dots"},
      {{"--size", "16x", "a", "b.fnt"}, "bad --size '16x': give WxH or H, from 1 to 255 dots"},
      {{"--type", "triple", "a", "b.fnt"}, "bad --type 'triple': give single or double"},
      {{"--encoding", "utf8", "a", "b.fnt"}, "bad --encoding 'utf8': give sjis, unicode or raw"},
      {{"--codes", "8140-81", "a", "b.fnt"},
       "bad --codes '8140-81': '8140-81' is not a code of 2 or 4 hex digits or a range of two"},
      {{"--codes", "20-7E,,", "a", "b.fnt"},
       "bad --codes '20-7E,,': '' is not a code of 2 or 4 hex digits or a range of two"},
      {{"--codes", "7E-20", "a", "b.fnt"}, "bad --codes '7E-20': '7E-20' starts above its end"},
      {{"--codes", "0x41", "a", "b.fnt"},
       "bad --codes '0x41': '0x41' is not a code of 2 or 4 hex digits or a range of two"},
      {{"--codes", "ascii,kanji", "a", "b.fnt"},
       "bad --codes 'ascii,kanji': 'kanji' is not a code set (give ascii, kana, jis-symbols, "
       "jis1, jis2, jis, nec13, ibm, cp932, user)"},
      {{"--codes", "jis3", "a", "b.fnt"},
       "bad --codes 'jis3': 'jis3' is not a code set (give ascii, kana, jis-symbols, jis1, "
       "jis2, jis, nec13, ibm, cp932, user)"},
      {{"--name", "NINECHARS", "a", "b.fnt"}, "bad --name 'NINECHARS': at most 8 bytes"},
      {{"--pixel-size", "0", "a", "b.fnt"}, "bad --pixel-size '0': give 1 to 1024 pixels"},
      {{"--offset", "1", "a", "b.fnt"}, "bad --offset '1': give DX,DY, each from -255 to 255"},
      {{"--format", "gif", "a", "b.fnt"},
       "bad --format 'gif': give fontx2, bdf, yaff, sheet, c or h"},
      {{"--format", "map", "a", "b.map"}, "bad --format 'map': give fontx2, bdf, yaff, sheet, c or h"},
      {{"--map", "--format", "bdf", "a", "b.map"},
       "bad --format 'bdf': give map, c or h with --map"},
      {{"--format", "", "a", "b.fnt"}, "bad --format '': give the name of a format"},
      {{"--colour", "red", "a", "b.fnt"}, "unknown option --colour"},
      {{"-x", "a", "b.fnt"}, "unknown option -x"},
      {{"a", "b.fnt", "--size"}, "option --size needs a value"},
      {{"", "b.fnt"}, "an empty file name"},
      {{"--header", "a", "b.fnt"}, "--header goes with a .c output"},
      {{"--symbol", "2font", "a", "b.c"}, "bad --symbol '2font': give a C identifier"},
      {{"--symbol", "gothic-16", "a", "b.c"}, "bad --symbol 'gothic-16': give a C identifier"},
      {{"--symbol", "int", "a", "b.c"}, "bad --symbol 'int': a keyword of C or C++"},
      {{"--symbol", "_Bool", "a", "b.c"}, "bad --symbol '_Bool': a keyword of C or C++"},
      {{"--symbol", "typeof", "a", "b.c"}, "bad --symbol 'typeof': a keyword of C or C++"},
      {{"--symbol", "class", "a", "b.c"}, "bad --symbol 'class': a keyword of C or C++"},
      {{"--symbol", "char8_t", "a", "b.c"}, "bad --symbol 'char8_t': a keyword of C or C++"},
      {{"--symbol", "and", "a", "b.c"}, "bad --symbol 'and': a keyword of C or C++"},
      {{"--scale", "0", "a", "b.png"}, "bad --scale '0': give 1 to 64"},
      {{"--columns", "300", "a", "b.png"}, "bad --columns '300': give 1 to 256"},
      {{"--name", "ABCDEFGH\n", "a", "b.fnt"}, "bad --name 'ABCDEFGH\\x0A': at most 8 bytes"},
      {{"-\n", "a", "b.fnt"}, "unknown option -\\x0A"},
      {{"a", "b.map"}, "b.map: a map goes with --map"},
      {{"--map", "a"}, "give FONT OUTPUT or HALF FULL OUTPUT with --map (see --help)"},
      {{"--map", "a", "b", "c", "d.map"}, "give FONT OUTPUT or HALF FULL OUTPUT with --map (see --help)"},
      {{"--map", "a", "b.fnt"}, "b.fnt: unknown map format (give .map, .c, .h or -)"},
      {{"--map", "a", "b", "c.png"}, "c.png: unknown map format (give .map, .c, .h or -)"},
      {{"--map", "--size", "16", "a", "b.map"}, "--size does not go with --map"},
      {{"--map", "--codes=20-7E", "a", "b.map"}, "--codes does not go with --map"},
      {{"--map", "--header", "a", "b.map"}, "--header goes with a .c output"},
      {{"--map", "a", "", "b.map"}, "an empty file name"},
      // A flag takes no value; an unknown option at the end still asks one.
      {{"--help=x"}, "unknown option --help"},
      {{"--header=1", "a", "b.c"}, "unknown option --header"},
      {{"a", "b.fnt", "--bogus"}, "option --bogus needs a value"},
      // The checks come in their order: the files, OUTPUT, then each option's.
      {{"--test-font", "16x16", "--encoding", "unicode", "o.gif"},
       "--test-font draws Shift-JIS codes: give --encoding sjis or raw"},
      {{"--header", "--text", "t", "--encoding", "raw", "a", "b.fnt"},
       "--header goes with a .c output"},
      {{"--text", "t", "--encoding", "raw", "a", "b.fnt"},
       "--text needs codes of characters: give --encoding sjis or unicode"},
      {{"--allow-missing", "a", "b.fnt"}, "--allow-missing goes with --text"},
      {{"--map", "--allow-missing", "a", "b.map"}, "--allow-missing goes with --text"},
      {{"--keep-blank", "a", "b.fnt"}, "--keep-blank goes with --map"},
  };
  for (auto& c : cases) {
    ConvOptions options;
    // An accepted line gives "", so a row that is wrongly taken fails here as well.
    EXPECT_EQ(c.error, parse(c.args, options));
  }
}

TEST(ConvOptions, UsageListsEveryOptionOfTheTable) {
  // Each option by its name and value, each line of its help starting in
  // the 27th column; and each is an option the command line knows.
  const std::string usage = conv_usage("vindrel-conv");
  // The search starts past the first blank line, or a mention of an option in the synopsis could
  // be found in place of its entry in the list.
  const std::size_t options_start = usage.find("\n\n");  // after the synopsis
  ASSERT_NE(std::string::npos, options_start);
  for (const ConvOptionRow& row : get_conv_option_table()) {
    SCOPED_TRACE(row.name);
    std::string head = std::string("--") + row.name;
    if (row.value != nullptr) head += std::string(" ") + row.value;
    // Finds the first match only, so the check of the next character matters: were "--code" listed
    // after "--codes", the search would stop at the longer name and see an "s".
    std::size_t at = usage.find(head, options_start);
    ASSERT_NE(std::string::npos, at);
    const char after = usage[at + head.size()];
    EXPECT_TRUE(after == ' ' || after == ',' || after == '\n') << after;
    if (row.help != nullptr) {
      std::string_view help = row.help;
      while (!help.empty()) {
        // On the last line find gives npos, and substr then takes all that is left.
        const std::string line(help.substr(0, help.find('\n')));
        // The newline is part of the search, so the text has to end its line in the help, not
        // merely begin one.
        std::size_t found = usage.find(line + "\n", at);
        ASSERT_NE(std::string::npos, found) << line;
        // Counts the characters between the newline before and the text: with the newline at 100
        // and the text at 127, 127 - 100 - 1 = 26, which is the 27th column.
        EXPECT_EQ(26u, found - usage.rfind('\n', found) - 1) << line;
        // Steps over the line and its newline. The last line has no newline, so size + 1 would be
        // one past the end, which remove_prefix does not allow; min holds it back.
        help.remove_prefix(std::min(help.size(), line.size() + 1));
      }
    }
    ConvOptions options;
    std::vector<std::string> args = {std::string("--") + row.name};
    // Only options that take a value get one, as a flag given a value is itself refused as unknown
    // ("--header=1" in Refused).
    if (row.value != nullptr) args[0] += "=x";
    // Other refusals are expected, as no files are given; the message just must not start with
    // these words. With position 0, rfind returns 0 for a match at the start and npos otherwise.
    EXPECT_NE(0u, parse(args, options).rfind("unknown option", 0));
  }
}

TEST(Writers, EachExtensionPicksItsRow) {
  // In any case, after a folder with a dot; "-" is standard output.
  for (const Writer* row : get_writers()) {
    // Kept as a reference to the table's own row, because the checks below compare addresses.
    // Names would not do: font and map outputs both report writers named "c" and "h".
    const Writer& writer = *row;
    SCOPED_TRACE(writer.name);
    EXPECT_NE(nullptr, writer.write);
    for (const char* extension : writer.extensions) {
      // Unused places in a row's extensions are null, and skipped.
      if (extension == nullptr) continue;
      const std::string ext = extension;
      std::string upper = ext;
      // The cast to unsigned char is needed, as toupper is undefined for negative values other
      // than EOF.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // For ".fnt" this gives "font.fnt", "dir.x/FONT.FNT" and ".fnt" alone. The second has a dot
      // in its folder, which must not be taken for the start of the extension. "-" has no such
      // forms, as it counts only as the whole name.
      const std::vector<std::string> names =
          ext == "-" ? std::vector<std::string>{"-"}
                     : std::vector<std::string>{"font" + ext, "dir.x/FONT" + upper, ext};
      for (const std::string& name : names) {
        std::string error;
        // Asked directly first, then through the whole command line, so that the two cannot choose
        // differently. The empty third argument leaves the choice to the file name.
        EXPECT_EQ(&writer, find_writer(name, writer.map, "", error)) << name << ": " << error;
        ConvOptions options;
        std::vector<std::string> args = {"a", name};
        // Map writers are reached only with --map, where "a" is then the font and the name still
        // the output.
        if (writer.map) args.insert(args.begin(), "--map");
        EXPECT_EQ("", parse(args, options)) << name;
        EXPECT_EQ(&writer, options.writer) << name;
      }
    }
  }
}

}  // namespace

// The lines of the manual page of vindrel-conv from the one that is `first`
// to the first ".El" after it.
std::vector<std::string> manual_list(const std::string& first) {
  // Read from the source tree, so the page tested is the one kept beside the code.
  std::istringstream text(fixture::read_file(fs::path(VINDREL_SOURCE_DIR) / "man/vindrel-conv.1"));
  std::vector<std::string> lines;
  bool in = false;
  for (std::string line; std::getline(text, line);) {
    // The first line is part of the result, but the ".El" is not, since the loop breaks before
    // storing it. An ".El" of an earlier list is passed over while in is still false. If the
    // heading is not found the result is empty.
    if (line == first) in = true;
    if (in && line == ".El") break;
    if (in) lines.push_back(line);
  }
  return lines;
}

// Both sides are brought to the form "name extensions font" or "name extensions map" and compared
// as whole lists, so the manual must keep the order of get_writers as well as its contents.
TEST(Writers, TheManualsTableIsTheirs) {
  // Each format's row: its name, its extensions, and whether it is a map's.
  std::vector<std::string> rows;
  for (const std::string& line : manual_list(".Ss Outputs"))
    if (line.starts_with(".It ") && !line.starts_with(".It Sy ")) {
      // Cuts off ".It " and reads the cells between the "Ta" words. A line ".It x Ta .a, .b Ta
      // map" would give "x .a, .b map": the commas stay on their words, and the loop over the
      // extensions also uses up the second "Ta".
      std::istringstream cells(line.substr(4));
      std::string name, extensions, of, cell;
      std::getline(cells, name, ' ');
      std::getline(cells, cell, ' ');  // Ta
      for (std::string word; std::getline(cells, word, ' ') && word != "Ta";)
        extensions += (extensions.empty() ? "" : " ") + word;
      std::getline(cells, of, ' ');
      rows.push_back(name + " " + extensions + " " + of);
    }
  std::vector<std::string> records;
  for (const Writer* writer : get_writers()) {
    std::string extensions;
    // Joined with a comma and a space, as the manual writes them, leaving out null places.
    for (const char* extension : writer->extensions)
      if (extension != nullptr)
        extensions += (extensions.empty() ? "" : ", ") + std::string(extension);
    records.push_back(std::string(writer->name) + " " + extensions +
                      (writer->map ? " map" : " font"));
  }
  EXPECT_EQ(records, rows);
}

// The names are compared in lower case, so the manual may capitalise them its own way, but their
// order has to be that of get_readers.
TEST(Readers, TheManualListsThemInTheirOrder) {
  std::vector<std::string> listed;
  for (const std::string& line : manual_list(".Ss Inputs"))
    if (line.starts_with(".It ")) listed.push_back(to_ascii_lower(line.substr(4)));
  std::vector<std::string> records;
  for (const InputReader* reader : get_readers()) records.push_back(to_ascii_lower(reader->name));
  // Compares whole lists, so a reader missing from the manual, one too many or two swapped all
  // fail.
  EXPECT_EQ(records, listed);
}
