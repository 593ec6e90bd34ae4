// Reads arbitrary bytes wrapped in layers of gzip, as vindrel-conv opens a
// file: every layer and every member inflated beneath the readers' table,
// bytes after the last member refused. No crash, no leak, no undefined
// behaviour, whatever the bytes; a refusal has its reason; and a wrapping
// that gzip -dc would undo opens as the plain bytes do, to the same codes.
//
// Input: one byte of how to wrap (its low two bits the layers, 0 to 3; bit
// 2 the innermost layer in two members; bit 3 a byte of garbage after it),
// then the plain bytes. The file is a memory file, opened by its path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: fuzz/fuzz_gzip.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

void check(bool holds) {
  if (!holds) std::abort();
}

std::string gzipped(const std::string& bytes) {
  z_stream z{};
  check(deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  check(deflate(&z, Z_FINISH) == Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The path of a memory file holding `bytes`.
std::string file_of(const std::string& bytes) {
  static const int fd = memfd_create("fuzz_gzip", 0);
  check(fd >= 0 && ftruncate(fd, 0) == 0 &&
        pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  return "/proc/self/fd/" + std::to_string(fd);
}

// Opens `bytes` as the converter does; the codes of what it reads, and
// whether it did.
bool open_codes(const std::string& bytes, std::vector<std::uint32_t>& codes) {
  Status error;
  std::unique_ptr<Source> source = open_source(file_of(bytes), 0, error);
  if (source == nullptr) {
    check(!error.ok() && !error.message().empty());
    return false;
  }
  codes = source->codes();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const unsigned how = data[0];
  const std::string plain(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int layers = static_cast<int>(how & 3);
  std::string wrapped = plain;
  for (int layer = 0; layer < layers; ++layer) {
    if (layer == 0 && (how & 4) != 0)
      wrapped = gzipped(wrapped.substr(0, wrapped.size() / 2)) +
                gzipped(wrapped.substr(wrapped.size() / 2));
    else
      wrapped = gzipped(wrapped);
    if (layer == 0 && (how & 8) != 0) wrapped += 'x';
  }
  std::vector<std::uint32_t> wrapped_codes, plain_codes;
  const bool opened = open_codes(wrapped, wrapped_codes);
  // Garbage after a member is refused; bytes that start as gzip themselves
  // are one more layer, and may be refused for what they hold.
  if (layers == 0 || (how & 8) != 0 || plain.starts_with("\x1f\x8b")) return 0;
  check(opened == open_codes(plain, plain_codes));
  if (opened) check(wrapped_codes == plain_codes);
  return 0;
}
