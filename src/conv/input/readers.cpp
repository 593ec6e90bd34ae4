// Opening the input: a regular file, given to the first reader of the
// table that claims it by its first bytes (or, for yaff text without its
// signature and a unifont .hex text whose first line is broken, by its
// name). A gzipped file is inflated into memory beneath the table, every
// member and every layer of it, and the table is tried on the bytes it
// inflates to.
#include "conv/input/readers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <zlib.h>

#include "platform/files.h"
#include "text/ascii.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/readers.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";


// The compressed forms an input may come in: gzip, inflated here, layer
// after layer; compress (LZW) and bzip2, which no library of the tool reads
// and which are refused by name. FreeType's own streams would read them, but
// start inflating again from the first byte on every seek backwards, which
// makes a large font take minutes: FreeType is given plain bytes only.
bool is_gzip(std::string_view head) { return head.starts_with("\x1f\x8b"); }

const char* refused_compression(std::string_view head) {
  if (head.starts_with("\x1f\x9d"))
    return "compress (.Z) is not read: unpack it with uncompress or gzip -d first";
  if (head.starts_with("BZh"))
    return "bzip2 (.bz2) is not read: unpack it with bunzip2 first";
  return nullptr;
}

// The most layers of gzip read, one inside another: a file that inflates to
// itself would go on for ever.
constexpr int MAX_GZIP_LAYERS = 4;

// The compressed bytes of a layer: the open file, read from its start, or
// the bytes the layer around it inflated to.
class Compressed {
 public:
  explicit Compressed(std::FILE* file) : file_(file) { std::rewind(file); }
  explicit Compressed(std::string_view bytes) : bytes_(bytes) {}

  // Moves `kept` bytes at `from` to the front of `buffer` and fills the rest
  // of it; gives the bytes it then holds, 0 at the end. False on an error
  // of the file.
  bool fill(unsigned char* buffer, std::size_t size, const unsigned char* from, std::size_t kept,
            std::size_t& held) {
    if (kept > 0) std::memmove(buffer, from, kept);
    std::size_t n = 0;
    if (file_ != nullptr) {
      n = std::fread(buffer + kept, 1, size - kept, file_);
      if (n == 0 && std::ferror(file_)) return false;
    } else {
      n = std::min(size - kept, bytes_.size());
      std::memcpy(buffer + kept, bytes_.data(), n);
      bytes_.remove_prefix(n);
    }
    held = kept + n;
    return true;
  }

 private:
  std::FILE* file_ = nullptr;
  std::string_view bytes_;
};

// Inflates the gzip members of `in`, one after another as gzip -d reads
// them, into `out`, at most MAX_INFLATED bytes; any bytes after the last
// member that start no member are refused.
bool inflate_members(Compressed in, std::string& out, Status& error) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    error = Status::out_of_memory();
    return false;
  }
  static unsigned char buffer[1 << 16], block[1 << 16];
  std::size_t held = 0;
  int result = Z_OK;
  bool member_ended = false, failed = false, at_end = false;
  while (!failed && out.size() <= MAX_INFLATED) {
    if (z.avail_in < 2 && !at_end) {  // a member's start is told by its first two bytes
      if (!in.fill(buffer, sizeof buffer, z.next_in, z.avail_in, held)) {
        error = Status::read_error(last_system_error());
        failed = true;
        break;
      }
      at_end = held == z.avail_in;  // nothing more came
      z.next_in = buffer;
      z.avail_in = static_cast<uInt>(held);
    }
    if (z.avail_in == 0) break;
    if (member_ended) {
      if (!is_gzip(std::string_view(reinterpret_cast<const char*>(z.next_in), z.avail_in))) {
        error = Status::format_error(
            "bytes after the end of the gzip stream that start no gzip member; remove them");
        failed = true;
        break;
      }
      inflateReset(&z);
      member_ended = false;
    }
    z.next_out = block;
    z.avail_out = sizeof block;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(block), sizeof block - z.avail_out);
    if (result == Z_STREAM_END) {
      member_ended = true;
    } else if (result == Z_BUF_ERROR && at_end) {
      break;  // the last bytes end no member
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in < 2)) {
      error = result == Z_MEM_ERROR ? Status::out_of_memory()
                                    : Status::format_error("a broken gzip stream");
      failed = true;
    }
  }
  inflateEnd(&z);
  if (failed) return false;
  if (out.size() > MAX_INFLATED) {
    error = Status::unsupported("the gzipped font inflates to more than " +
                                std::to_string(MAX_INFLATED >> 20) + " MiB");
    return false;
  }
  if (!member_ended) {
    error = Status::format_error("a broken gzip stream: it is cut short");
    return false;
  }
  return true;
}

// The name a claim sees of the bytes inflated from a file named `name`.
std::string name_under_gzip(const std::string& name) {
  return ends_with_ignoring_case(name, ".gz") ? name.substr(0, name.size() - 3) : name;
}

// Inflates every layer of gzip of `input` into input.bytes, its name less
// a ".gz" for each; closes its file.
bool inflate_layers(Input& input, Status& error) {
  std::FILE* file = std::exchange(input.file, nullptr);
  std::string bytes;
  const bool read = inflate_members(Compressed(file), bytes, error);
  close_file(file);
  if (!read) return false;
  input.name = name_under_gzip(input.name);
  for (int layer = 1; is_gzip(bytes); ++layer) {
    if (layer == MAX_GZIP_LAYERS) {
      error = Status::unsupported("gzipped in more than " + std::to_string(MAX_GZIP_LAYERS) +
                                  " layers");
      return false;
    }
    std::string inner;
    if (!inflate_members(Compressed(bytes), inner, error)) return false;
    bytes = std::move(inner);
    input.name = name_under_gzip(input.name);
  }
  input.bytes = std::move(bytes);
  return true;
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
  // Room for the whole file at once: a string grown as it is read would
  // take twice its size on the way.
  input.bytes.clear();
  if (std::fseek(file, 0, SEEK_END) == 0)
    if (long size = std::ftell(file); size > 0) input.bytes.reserve(static_cast<std::size_t>(size));
  std::rewind(file);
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

std::string face_numbers(int first, int faces) {
  return std::to_string(first) + " to " + std::to_string(std::min(faces - 1, MAX_FACE)) +
         (faces - 1 > MAX_FACE ? ", the most --face takes" : "");
}

std::string no_such_face(int face, int faces) {
  return "no face " + std::to_string(face) + ": the file holds " + std::to_string(faces) +
         (faces == 1 ? " face (give --face 0)"
                     : " faces (give --face " + face_numbers(0, faces) + ")");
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
  if (is_gzip(head)) {
    if (!inflate_layers(input, error)) return nullptr;
    head = input.bytes.substr(0, INPUT_HEAD_SIZE);
  }
  if (const char* refused = refused_compression(head)) {
    if (input.file != nullptr) close_file(std::exchange(input.file, nullptr));
    error = Status::unsupported(refused);
    return nullptr;
  }
  return open_claimed(input, head, face, error);
}
