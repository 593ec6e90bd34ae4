// POSIX forms of the operations in platform.h.
#include "platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool same_file(const struct stat& a, std::FILE* font) {
  struct stat b;
  return font != nullptr && fstat(fileno(font), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Turns a descriptor open for writing into a stream, closing it on failure.
std::FILE* stream_of(int fd) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

std::FILE* open_work_file(const char* path, std::FILE* font1, std::FILE* font2) {
  // O_NONBLOCK keeps a FIFO at the name from holding the open; the checks
  // below refuse it and any other special file before anything is written.
  int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || same_file(st, font1) ||
      same_file(st, font2) || fcntl(fd, F_SETFL, 0) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return stream_of(fd);
}

std::FILE* create_new_file(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return stream_of(fd);
}

bool copy_permissions(std::FILE* like, std::FILE* file) {
  struct stat st;
  return fstat(fileno(like), &st) == 0 &&
         fchmod(fileno(file), st.st_mode & 0777) == 0;
}

bool sync_file(std::FILE* file) {
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

RenameResult rename_over(const char* from, const char* to) {
  if (std::rename(from, to) == 0) return RenameResult::DONE;
  return errno == EXDEV ? RenameResult::CROSS_DEVICE : RenameResult::FAILED;
}

std::string process_tag() { return std::to_string(getpid()); }
