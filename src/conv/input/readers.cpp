// Opening the input: a regular file, told apart by its first bytes (or, for
// yaff text without its signature, by its name).
#include "conv/input/source.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <zlib.h>

#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/input/readers.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool starts(const std::string& head, std::string_view magic) {
  return head.compare(0, magic.size(), magic) == 0;
}

// Whether the first bytes of a file are those of a format FreeType reads:
// TrueType and OpenType (also collections and WOFF), BDF, PCF, Windows FNT
// and FON, Type 1 and CFF, PFR, Mac resource fonts, and the compressed ones
// FreeType opens (gzip, compress, bzip2).
bool is_freetype_format(const std::string& head) {
  static const std::string_view MAGICS[] = {
      std::string_view("\x00\x01\x00\x00", 4), "true", "typ1", "OTTO", "ttcf", "wOFF", "wOF2",
      "\x01" "fcp", "MZ", std::string_view("\x00\x02", 2), std::string_view("\x00\x03", 2),
      "%!", "\x80\x01", std::string_view("\x01\x00\x04", 3), "PFR0",
      std::string_view("\x00\x00\x01\x00", 4), "\x1f\x8b", "\x1f\x9d", "BZh"};
  for (std::string_view magic : MAGICS)
    if (starts(head, magic)) return true;
  // BDF, after a byte-order mark or blank lines a writer may have put first.
  std::size_t at = starts(head, "\xEF\xBB\xBF") ? 3 : 0;
  at = head.find_first_not_of(" \t\r\n", at);
  return at != std::string::npos && head.compare(at, 9, "STARTFONT") == 0;
}

// The gzipped stream `file` inflated into `bytes`, at most MAX_INFLATED of
// them; closes it.
bool inflate_whole(std::FILE* file, std::string& bytes, std::string& error) {
  std::rewind(file);
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    close_file(file);
    error = "cannot inflate: out of memory";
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
  if (!read_ok) error = "read error: " + last_system_error();
  close_file(file);
  if (!read_ok) return false;
  if (bytes.size() > MAX_INFLATED) {
    error = "the gzipped font inflates to more than " + std::to_string(MAX_INFLATED >> 20) + " MiB";
    return false;
  }
  if (result != Z_STREAM_END) {
    error = "a broken gzip stream";
    return false;
  }
  return true;
}

// Whether the first line of `head` (the file's first bytes) that is neither
// a comment nor blank, after a byte-order mark, is the yaff signature: the
// property "yaff", its key in any case.
bool has_yaff_signature(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty()) {
    std::size_t end = head.find_first_of("\r\n");
    std::string_view line = head.substr(0, end);
    bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
    if (!blank && line[0] != '#') {
      if (line.size() < 5 || line[4] != ':') return false;
      for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != "yaff"[i]) return false;
      return true;
    }
    if (end == std::string_view::npos) return false;
    head.remove_prefix(end + 1);
  }
  return false;
}

bool has_yaff_name(const std::string& path) {
  if (path.size() < 5) return false;
  std::string extension = path.substr(path.size() - 5);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".yaff";
}

}  // namespace

std::string input_report(const std::string& path, const std::string& text) {
  std::size_t digits = 0;
  if (text.starts_with("line "))
    while (5 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[5 + digits])))
      ++digits;
  if (digits == 0 || text.compare(5 + digits, 2, ": ") != 0) return path + ": " + text;
  return path + ":" + text.substr(5);
}

std::string no_such_face(int face, int faces) {
  return "no face " + std::to_string(face) + ": the file holds " + std::to_string(faces) +
         (faces == 1 ? " face (give --face 0)" : " faces (give --face 0 to " + std::to_string(faces - 1) + ")");
}

std::unique_ptr<Source> open_source(const std::string& path, int face, std::string& error) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec) {
    error = "cannot open: " + ec.message();
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return nullptr;
  }
  std::FILE* file = open_font(path.c_str());
  if (file == nullptr) {
    error = "cannot open: " + last_system_error();
    return nullptr;
  }
  // Comments may stand before a yaff signature: a look at the first 64 KiB.
  std::string head(1 << 16, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), file));
  if (starts(head, "FONTX2")) {
    if (face != 0) {
      close_file(file);
      error = no_such_face(face, 1);
      return nullptr;
    }
    return open_fontx2_source(file, error);
  }
  if (has_yaff_signature(head) || has_yaff_name(path)) {
    if (face != 0) {
      close_file(file);
      error = no_such_face(face, 1);
      return nullptr;
    }
    return open_yaff_source(file, error);
  }
  if (head.empty() || !is_freetype_format(head)) {
    bool read_ok = !std::ferror(file);
    if (!read_ok) error = "read error: " + last_system_error();
    close_file(file);
    if (read_ok) error = head.empty() ? "empty file" : "unknown file format";
    return nullptr;
  }
  if (starts(head, "\x1f\x8b")) {
    std::string bytes;
    if (!inflate_whole(file, bytes, error)) return nullptr;
    return open_freetype_source(std::move(bytes), face, error);
  }
  close_file(file);
  return open_freetype_file(path, face, error);
}
