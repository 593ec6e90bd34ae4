// The operations of files.h on Windows.
// rand_s() is declared only with this defined before <stdlib.h>.
#define _CRT_RAND_S
#include <stdlib.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/platform/files_windows.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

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

// Turns a handle into a stream for writing in untranslated mode, closing it
// on failure.
std::FILE* stream_of(HANDLE handle) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    DWORD error = GetLastError();
    _close(fd);
    SetLastError(error);
  }
  return file;
}

// Windows cannot replace a file that another process holds open, so runs
// wait their turn on a named mutex of the file's full path (in any case)
// before they open it. A mutex whose holder died is taken over. After
// LOCK_NOTE_SECONDS of waiting `note` goes to standard error; at
// LOCK_BOUND_SECONDS the wait is given up, `given_up` set.
Lock lock_name(const std::string& what, const char* path, const std::string& note,
               bool& given_up) {
  given_up = false;
  char full[MAX_PATH * 2];
  DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return NO_LOCK;
  CharUpperBuffA(full, length);
  // Mutex names may not hold a backslash: the path is hashed (FNV-1a).
  unsigned long long hash = 14695981039346656037ull;
  for (DWORD i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(full[i]);
    hash *= 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Local\\vindrel-%s-%016llx", what.c_str(), hash);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) return NO_LOCK;
  DWORD waited = WaitForSingleObject(mutex, LOCK_NOTE_SECONDS * 1000);
  if (waited == WAIT_TIMEOUT) {
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    waited = WaitForSingleObject(mutex, (LOCK_BOUND_SECONDS - LOCK_NOTE_SECONDS) * 1000);
  }
  if (waited == WAIT_TIMEOUT) {
    given_up = true;
    CloseHandle(mutex);
    SetLastError(WAIT_TIMEOUT);
    return NO_LOCK;
  }
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return NO_LOCK;
  }
  return reinterpret_cast<Lock>(mutex);
}

// The paths of the new files being written, removed by a signal: the
// first `signal_armed` of them.
char signal_paths[SIGNAL_REMOVED_FILES][MAX_PATH * 2];
volatile std::sig_atomic_t signal_armed = 0;

void remove_and_end(int signal_number) {
  for (std::sig_atomic_t i = 0; i < signal_armed; ++i) DeleteFileA(signal_paths[i]);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

std::FILE* open_font(const char* path, std::size_t buffer_size) {
  std::FILE* file = std::fopen(path, "rb");
  if (file != nullptr && GetFileType(handle_of(file)) != FILE_TYPE_DISK) {
    std::fclose(file);
    return nullptr;
  }
  if (file != nullptr) buffer_stream(file, buffer_size);
  return file;
}

std::FILE* open_locked_font(const char* path, Lock& lock, const std::string& note,
                            bool& given_up, std::size_t buffer_size) {
  lock = lock_name("font", path, note, given_up);
  if (given_up) return nullptr;
  return open_font(path, buffer_size);
}

bool lock_folder_of(const char* path, Lock& lock, const std::string& note, bool& given_up) {
  std::string folder = folder_of(path);
  lock = lock_name("folder", folder.empty() ? "." : folder.c_str(), note, given_up);
  return !given_up;
}

void release_lock(Lock& lock) {
  if (lock != NO_LOCK) {
    HANDLE mutex = reinterpret_cast<HANDLE>(lock);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  lock = NO_LOCK;
}

NameKind look_at_name(const char* path, std::FILE* font1, std::FILE* font2) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? NameKind::NOTHING : NameKind::OTHER;
  }
  BY_HANDLE_FILE_INFORMATION info;
  NameKind kind = NameKind::OTHER;
  if (GetFileType(handle) == FILE_TYPE_DISK && file_id(handle, info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    if (same_file(info, font1) || same_file(info, font2))
      kind = NameKind::FONT;
    else if (info.nNumberOfLinks == 1)
      kind = NameKind::LEFTOVER;
  }
  CloseHandle(handle);
  return kind;
}

bool remove_leftover(const char* path) {
  // A read-only leftover is made writable first, so that it can be removed.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileA(path);
}

std::FILE* create_new_file(const char* path) {
  HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return stream_of(handle);
}

bool name_was_taken() {
  DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Windows files carry no permission bits or owner of this kind; a replaced
// file takes the access rules of its folder, as any new file there does.
bool copy_owner_and_mode(std::FILE*, std::FILE*) { return true; }

bool sync_file(std::FILE* file) {
  return std::fflush(file) == 0 && FlushFileBuffers(handle_of(file));
}

// The rename below is write-through: it returns once it is on the disk.
bool sync_folder_of(const char*) { return true; }

// A file that another process holds open a moment cannot be replaced: a run
// that looks at the font's name before it waits for the lock, a virus
// scanner, an indexer. The rename is tried again every 5 ms for up to 2 s
// before it fails with the system's reason.
RenameResult rename_over(const char* from, const char* to) {
  constexpr DWORD RETRY_MS = 5, GIVE_UP_MS = 2000;
  for (DWORD waited = 0;; waited += RETRY_MS) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return RenameResult::DONE;
    DWORD error = GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE) return RenameResult::CROSS_DEVICE;
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        waited >= GIVE_UP_MS)
      return RenameResult::FAILED;
    Sleep(RETRY_MS);
  }
}

bool resolve_output(const char* path, std::string& target, std::string& error) {
  target = path;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;
    error = last_system_error();
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = "a folder, not a regular file";
    return false;
  }
  // A device name (NUL, CON, COM1) opens as something other than a disk
  // file.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  bool disk = handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!disk) error = "not a regular file";
  return disk;
}

bool standard_output_was_closed() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return out == nullptr || out == INVALID_HANDLE_VALUE;
}

std::string folder_of(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string process_tag() { return std::to_string(GetCurrentProcessId()); }

std::string random_tag() {
  static const char LETTERS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 8; ++i) {
    unsigned int value = 0;
    // rand_s draws from the system's random source (RtlGenRandom); should it
    // fail, the tick count stands in, and the names are made with CREATE_NEW.
    if (rand_s(&value) != 0) value = static_cast<unsigned int>(GetTickCount64() >> (i * 3));
    tag += LETTERS[value % 36];
  }
  return tag;
}

std::FILE* create_removed_on_signal(const char* path) {
  if (signal_armed == SIGNAL_REMOVED_FILES) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  if (std::strlen(path) >= sizeof signal_paths[0]) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  std::FILE* file = create_new_file(path);
  if (file == nullptr) return nullptr;
  std::memcpy(signal_paths[signal_armed], path, std::strlen(path) + 1);
  signal_armed = signal_armed + 1;
  std::signal(SIGINT, remove_and_end);
  std::signal(SIGTERM, remove_and_end);
  return file;
}

void disarm_signal_removal() { signal_armed = 0; }

void hold_ending_signals() {}

void resume_ending_signals() {}

std::string last_system_error() {
  DWORD error = GetLastError();
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, text, sizeof text, nullptr);
  while (length > 0 && std::strchr(" .\r\n", text[length - 1]) != nullptr) --length;
  if (length == 0) return "system error " + std::to_string(error);
  return std::string(text, length);
}

// Windows has no SIGPIPE or SIGXFSZ; a failed write is already a failed
// write there. Closed standard streams are left closed.
void guard_process_output() {}

std::size_t read_at(std::FILE* file, std::uint64_t offset, unsigned char* dst,
                    std::size_t size) {
  if (_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0) return 0;
  return std::fread(dst, 1, size, file);
}

bool write_at(std::FILE* file, std::uint64_t offset, const unsigned char* src,
              std::size_t size) {
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0 &&
         std::fwrite(src, 1, size, file) == size;
}

bool truncate_file(std::FILE* file, std::uint64_t size) {
  return _chsize_s(_fileno(file), static_cast<__int64>(size)) == 0;
}

bool is_terminal(std::FILE* file) { return _isatty(_fileno(file)) != 0; }

void set_binary_mode(std::FILE* file) { _setmode(_fileno(file), _O_BINARY); }
