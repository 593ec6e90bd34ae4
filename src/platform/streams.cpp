// The stream buffers of files.h, the same on every system: a small pool
// of large buffers, each lent to one stream from its opening to its
// close_file(). The tools open few files at once (a merge three, a copy
// two), so the pool is static and the merge takes nothing from the heap for
// its streams. The tools run one thread.
#include "platform/files.h"

#include <algorithm>

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/platform/streams.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

char buffers[STREAM_BUFFER_COUNT][STREAM_BUFFER_SIZE];
// The stream each buffer is lent to; nullptr while it is free.
std::FILE* borrowers[STREAM_BUFFER_COUNT];

}  // namespace

void buffer_stream(std::FILE* file, std::size_t size) {
  for (int i = 0; i < STREAM_BUFFER_COUNT; ++i) {
    if (borrowers[i] != nullptr) continue;
    if (std::setvbuf(file, buffers[i], _IOFBF, std::min(size, STREAM_BUFFER_SIZE)) == 0)
      borrowers[i] = file;
    break;
  }
  static_cast<void>(std::fseek(file, 0, SEEK_SET));
}

int close_file(std::FILE* file) {
  int slot = -1;
  for (int i = 0; i < STREAM_BUFFER_COUNT; ++i)
    if (borrowers[i] == file) slot = i;
  // The buffer is given back only once the stream has written it out.
  int result = std::fclose(file);
  if (slot >= 0) borrowers[slot] = nullptr;
  return result;
}
