// Opening the input: a regular file, given to the first reader of the
// table that claims it by its first bytes (or, for yaff text without its
// signature and a unifont .hex text whose first line is broken, by its
// name). A gzipped file is inflated once into memory beneath the table,
// and the table is tried on the bytes it inflates to.
#include "conv/input/readers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <zlib.h>

#include "platform/files.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/readers.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";


// The gzipped stream `file` inflated into `bytes`, at most MAX_INFLATED of
// them; closes it.
bool inflate_whole(std::FILE* file, std::string& bytes, Status& error) {
  std::rewind(file);
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    close_file(file);
    error = Status::out_of_memory();
    return false;
  }
  static unsigned char in[1 << 16], out[1 << 16];
  int result = Z_OK;
  bool read_ok = true;
  while (result != Z_STREAM_END && bytes.size() <= MAX_INFLATED) {
    if (z.avail_in == 0) {
      z.avail_in = static_cast<uInt>(std::fread(in, 1, sizeof in, file));
      z.next_in = in;
      if (z.avail_in == 0) {
        read_ok = !std::ferror(file);
        break;
      }
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    bytes.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
  }
  inflateEnd(&z);
  if (!read_ok) error = Status::read_error(last_system_error());
  close_file(file);
  if (!read_ok) return false;
  if (bytes.size() > MAX_INFLATED) {
    error = Status::unsupported("the gzipped font inflates to more than " +
                                std::to_string(MAX_INFLATED >> 20) + " MiB");
    return false;
  }
  if (result != Z_STREAM_END) {
    error = Status::format_error("a broken gzip stream");
    return false;
  }
  return true;
}

bool is_gzip(std::string_view head) { return head.starts_with("\x1f\x8b"); }

// The name a claim sees of the bytes inflated from the file at `path`.
std::string name_under_gzip(const std::string& path) {
  return ends_with_ignoring_case(path, ".gz") ? path.substr(0, path.size() - 3) : path;
}

// Gives `input`, whose first bytes are `head`, to the first reader that
// claims it; closes its file.
std::unique_ptr<Source> open_claimed(Input& input, std::string_view head, int face,
                                     Status& error) {
  for (const InputReader* reader : get_readers()) {
    if (!reader->claims(head, input.name)) continue;
    std::unique_ptr<Source> source;
    if (reader->one_face && face != 0)
      error = Status::unsupported(no_such_face(face, 1));
    else
      source = reader->open(input, face, error);
    if (input.file != nullptr) close_file(input.file);
    return source;
  }
  if (input.file != nullptr) {
    bool read_ok = !std::ferror(input.file);
    if (!read_ok) error = Status::read_error(last_system_error());
    close_file(input.file);
    if (!read_ok) return nullptr;
  }
  error = Status::unsupported(head.empty() ? "empty file" : "unknown file format");
  return nullptr;
}

}  // namespace

// The records of the readers, each in its reader's file.
extern const InputReader FONTX2_READER, YAFF_READER, FREETYPE_READER, PSF_READER, HEX_READER,
    SHEET_READER;

const std::vector<const InputReader*>& get_readers() {
  // yaff comes before FreeType, so that a name ending in .yaff wins over
  // bytes FreeType might take.
  static const std::vector<const InputReader*> readers = {
      &FONTX2_READER, &YAFF_READER, &FREETYPE_READER, &PSF_READER, &HEX_READER, &SHEET_READER,
  };
  return readers;
}

const InputReader* find_reader(std::string_view name) {
  for (const InputReader* reader : get_readers())
    if (name == reader->name) return reader;
  return nullptr;
}

std::string get_reader_help() {
  // The formats of fonts joined as a list ("A, B or C font"), then each
  // other input ("or a glyph sheet it drew").
  std::vector<std::string> fonts, others;
  for (const InputReader* reader : get_readers())
    (std::string_view(reader->help).starts_with("a ") ? others : fonts).push_back(reader->help);
  std::string out = "a ";
  for (std::size_t i = 0; i < fonts.size(); ++i)
    out += (i == 0 ? "" : i + 1 == fonts.size() ? " or " : ", ") + fonts[i];
  out += " font";
  for (const std::string& other : others) out += " or " + other;
  return out;
}

bool read_whole_input(Input& input, Status& error) {
  if (input.file == nullptr) return true;
  std::FILE* file = std::exchange(input.file, nullptr);
  std::rewind(file);
  input.bytes.clear();
  char block[1 << 16];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) input.bytes.append(block, n);
  const bool read_ok = !std::ferror(file);
  if (!read_ok) error = Status::read_error(last_system_error());
  close_file(file);
  return read_ok;
}

std::string get_input_stem(const Input& input) {
  std::string_view name = input.name;
  if (std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
    name = name.substr(0, dot);
  return std::string(name);
}

std::string no_such_face(int face, int faces) {
  return "no face " + std::to_string(face) + ": the file holds " + std::to_string(faces) +
         (faces == 1 ? " face (give --face 0)"
                     : " faces (give --face 0 to " + std::to_string(faces - 1) + ")");
}

std::unique_ptr<Source> open_source(const std::string& path, int face, Status& error) {
  // stat() rather than std::filesystem, which brought the C++ runtime's
  // locales and streams into the binary: half of its code, and 2500 of its
  // relocations at every start.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    error = Status::cannot_open(std::strerror(errno));
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    error = Status::unsupported("not a regular file");
    return nullptr;
  }
  Input input{path, path, open_font(path.c_str()), ""};
  if (input.file == nullptr) {
    error = Status::cannot_open(last_system_error());
    return nullptr;
  }
  std::string head(INPUT_HEAD_SIZE, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), input.file));
  if (!is_gzip(head)) return open_claimed(input, head, face, error);
  if (!inflate_whole(std::exchange(input.file, nullptr), input.bytes, error)) return nullptr;
  input.name = name_under_gzip(path);
  return open_claimed(input, std::string_view(input.bytes).substr(0, INPUT_HEAD_SIZE), face, error);
}
