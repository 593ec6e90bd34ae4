// Opening the input: a regular file, told apart by its first bytes.
#include "conv_source.h"

#include <cstring>
#include <filesystem>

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

}  // namespace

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
  std::string bytes;
  if (!read_whole(file, bytes, error)) return nullptr;
  if (bytes.empty()) {
    error = "empty file";
    return nullptr;
  }
  return open_freetype_source(std::move(bytes), face, error);
}
