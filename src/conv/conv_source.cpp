// Opening the input: a regular file, told apart by its first bytes (or, for
// yaff text without its signature, by its name).
#include "conv_source.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_source.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The rest of the stream `file` from its start, in `bytes`; closes it.
bool read_whole(std::FILE* file, std::string& bytes, std::string& error) {
  std::rewind(file);
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  bool read_ok = !std::ferror(file);
  if (!read_ok) error = "read error: " + last_system_error();
  close_file(file);
  return read_ok;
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
  char id[6];
  if (std::fread(id, 1, sizeof id, file) == sizeof id && std::memcmp(id, "FONTX2", sizeof id) == 0) {
    if (face != 0) {
      close_file(file);
      error = no_such_face(face, 1);
      return nullptr;
    }
    return open_fontx2_source(file, error);
  }
  // Comments may stand before the signature: a look at the first 64 KiB.
  std::string head(1 << 16, '\0');
  std::rewind(file);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  if (has_yaff_signature(head) || has_yaff_name(path)) {
    if (face != 0) {
      close_file(file);
      error = no_such_face(face, 1);
      return nullptr;
    }
    return open_yaff_source(file, error);
  }
  std::string bytes;
  if (!read_whole(file, bytes, error)) return nullptr;
  if (bytes.empty()) {
    error = "empty file";
    return nullptr;
  }
  return open_freetype_source(std::move(bytes), face, error);
}
