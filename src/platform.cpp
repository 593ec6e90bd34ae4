// The operations in platform.h, for POSIX systems and for Windows.
#include "platform.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

bool file_id(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
}

HANDLE handle_of(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, std::FILE* font) {
  BY_HANDLE_FILE_INFORMATION b;
  return font != nullptr && file_id(handle_of(font), b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Turns a handle open for writing into a stream in untranslated mode,
// closing it on failure.
std::FILE* stream_of(HANDLE handle) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
  return file;
}

}  // namespace

std::FILE* open_font(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file != nullptr && GetFileType(handle_of(file)) != FILE_TYPE_DISK) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

std::FILE* open_work_file(const char* path, std::FILE* font1, std::FILE* font2) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused.
  HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !file_id(handle, info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      same_file(info, font1) || same_file(info, font2) || !SetEndOfFile(handle)) {
    CloseHandle(handle);
    return nullptr;
  }
  return stream_of(handle);
}

std::FILE* create_new_file(const char* path) {
  HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return stream_of(handle);
}

// Windows files carry no permission bits; a replaced file takes the access
// rules of its folder, as any new file there does.
bool copy_permissions(std::FILE*, std::FILE*) { return true; }

bool sync_file(std::FILE* file) {
  return std::fflush(file) == 0 && FlushFileBuffers(handle_of(file));
}

RenameResult rename_over(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return RenameResult::DONE;
  return GetLastError() == ERROR_NOT_SAME_DEVICE ? RenameResult::CROSS_DEVICE
                                                 : RenameResult::FAILED;
}

std::string process_tag() { return std::to_string(GetCurrentProcessId()); }

#else  // POSIX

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

// Turns a descriptor into a stream of the given mode, closing it on failure.
std::FILE* stream_of(int fd, const char* mode) {
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

std::FILE* open_font(const char* path) {
  // O_NONBLOCK keeps a FIFO from holding the open until a writer comes.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return stream_of(fd, "rb");
}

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
  return stream_of(fd, "wb");
}

std::FILE* create_new_file(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return stream_of(fd, "wb");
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

#endif
