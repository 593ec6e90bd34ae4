// The readers of input fonts, as open_source() sees them: one table, a row a
// reader, tried in order on the input's first bytes (and, where the bytes
// cannot tell, its name). Each reader lives in a file of its own with its
// claim test and its Source; readers.cpp holds the table and opens the
// file, inflating a gzipped one into memory first, so that every reader
// reads its input from a file or from bytes in memory alike.
#ifndef VINDREL_CONV_INPUT_READERS_H_
#define VINDREL_CONV_INPUT_READERS_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conv/input/source.h"

// Version keywords of this header.
inline constexpr char READERS_H_HEADER_KEYWORD[] = "$Header: src/conv/input/readers.h 1.1 $";
inline constexpr char READERS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// How many of an input's first bytes a claim test sees: comments may stand
/// before a yaff signature.
constexpr std::size_t INPUT_HEAD_SIZE = std::size_t{1} << 16;

/// An input being opened: an open file, or the whole of it in memory (a
/// gzipped file, inflated).
struct Input {
  std::string path;           // the file's path, as given
  std::string name;           // what a claim by name looks at: the path, less the
                              // ".gz" of a file inflated
  std::FILE* file = nullptr;  // the open file, at any position; nullptr in memory
  std::string bytes;          // in memory: the whole input
};

/// A reader of input fonts: its record, which its file exports and the
/// table lists.
struct InputReader {
  const char* name;  // the format, as a developer names it
  // The input it reads as the usage names it: the formats of a font
  // ("BDF, PCF"), or a phrase of another input ("a glyph sheet it drew").
  const char* help;
  bool one_face;     // holds one face: the table refuses any other
  /// Whether the reader takes the input whose first bytes (at most
  /// INPUT_HEAD_SIZE) are `head` and whose name is `name`.
  bool (*claims)(std::string_view head, std::string_view name);
  /// Opens face `face` of `input`. A reader that keeps the input's file sets
  /// input.file to nullptr and closes it itself; one that keeps its bytes
  /// may move them. Returns nullptr and fills in `error` when it cannot.
  std::unique_ptr<Source> (*open)(Input& input, int face, Status& error);
};

/// Every reader, in the order they are tried on an input: the first that
/// claims it reads it.
const std::vector<const InputReader*>& get_readers();

/// The reader named `name` (InputReader::name), or nullptr.
const InputReader* find_reader(std::string_view name);

/// The usage's list of the inputs the readers read: "a FONTX2, yaff, ...
/// font or a glyph sheet it drew".
std::string get_reader_help();

/// Reads the whole of `input` into input.bytes: a file from its start, the
/// file then closed (input.file nullptr); bytes in memory as they are.
/// Returns false and fills in `error` (a read error) when the file
/// cannot be read.
bool read_whole_input(Input& input, Status& error);

/// The name of `input`'s file less its folders and its last extension (a
/// gzipped file's less ".gz" too): the family of a font that names none.
std::string get_input_stem(const Input& input);

/// The font of a sheet's picture of `width` x `height` pixels given as
/// `greys`, a byte a pixel row after row (each pixel's grey over white),
/// and the text of its text chunk, nullptr for none: what open_sheet_input()
/// does once the PNG is decoded.
/// REQUIRES: greys.size() == width * height.
std::unique_ptr<Source> open_sheet_greys(int width, int height, std::vector<unsigned char> greys,
                                         const std::string* text, Status& error);

#endif  // VINDREL_CONV_INPUT_READERS_H_
