// Preloaded into a run of the tool (LD_PRELOAD), fails one call of those
// that write a file, make it durable, give it its owner or mode, rename or
// close it: the Nth such call of the run, N from VINDREL_FAULT_AT (or each
// of up to 8 such numbers, given as N,M,...). Writes
// fail with ENOSPC, the rest with EIO; a failed close or fclose still
// closes, as the system's do. The stream calls are taken as the tool makes
// them, since the C library's own writes under fwrite do not pass through
// here.
//
// Each failed call is told in the file VINDREL_FAULT_LOG, one line:
//
//   CALL FD MODE OFFSET PATH
//
// the function, the descriptor (-1 for rename), "r" for a descriptor open
// for reading only and "w" else, the stream's position before the call (the
// offset asked for by pwrite, -1 for other calls on descriptors), and the
// file the descriptor names (the old name for rename), in the order of the
// calls. A run that makes fewer than N calls writes nothing.
//
// With VINDREL_CLOCK_SCALE=N set, the system's steady clock (CLOCK_MONOTONIC)
// runs N times as fast from the run's first look at it, so that a wait the
// tool bounds by that clock (a lock another holds) reaches its bound in a
// fraction of the time; no call is failed unless VINDREL_FAULT_AT asks too.
//
// With VINDREL_RENAME_DELAY_MS=N set, each rename waits N milliseconds
// first, so that runs racing to put files in place overlap there.
//
// Built without sanitizers, so that it stands in front of the sanitizer's
// own interceptors and calls through to them.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long calls = 0;

// The numbers of the calls to fail, from VINDREL_FAULT_AT.
struct FaultsAt {
  long at[8];
  int count = 0;
  FaultsAt() {
    const char* text = std::getenv("VINDREL_FAULT_AT");
    while (text != nullptr && *text != '\0' && count < 8) {
      char* end = nullptr;
      at[count++] = std::strtol(text, &end, 10);
      text = *end == ',' ? end + 1 : nullptr;
    }
  }
};

// Counts a call; true when it is one to fail.
bool fail_this_call() {
  static const FaultsAt faults;
  ++calls;
  for (int i = 0; i < faults.count; ++i)
    if (calls == faults.at[i]) return true;
  return false;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void tell(const char* call, int fd, long offset, const char* path) {
  const char* log = std::getenv("VINDREL_FAULT_LOG");
  if (log == nullptr) return;
  char named[4096] = "";
  if (path == nullptr && fd >= 0) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, named, sizeof named - 1);
    named[n < 0 ? 0 : n] = '\0';
    path = named;
  }
  const char* mode = "w";
  if (fd >= 0) {
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1 && (flags & O_ACCMODE) == O_RDONLY) mode = "r";
  }
  char line[4200];
  int size = std::snprintf(line, sizeof line, "%s %d %s %ld %s\n", call, fd, mode, offset,
                           path == nullptr ? "" : path);
  int out = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return;
  syscall(SYS_write, out, line, static_cast<std::size_t>(size));
  syscall(SYS_close, out);
}

void tell_stream(const char* call, std::FILE* stream) {
  int fd = stream == nullptr ? -1 : fileno(stream);
  tell(call, fd, stream == nullptr ? -1 : std::ftell(stream), nullptr);
}

}  // namespace

extern "C" {

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream) {
  static auto real = next<std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*)>(
      "fwrite");
  if (fail_this_call()) {
    tell_stream("fwrite", stream);
    errno = ENOSPC;
    return 0;
  }
  return real(data, size, count, stream);
}

int fputc(int c, std::FILE* stream) {
  static auto real = next<int (*)(int, std::FILE*)>("fputc");
  if (fail_this_call()) {
    tell_stream("fputc", stream);
    errno = ENOSPC;
    return EOF;
  }
  return real(c, stream);
}

int fputs(const char* text, std::FILE* stream) {
  static auto real = next<int (*)(const char*, std::FILE*)>("fputs");
  if (fail_this_call()) {
    tell_stream("fputs", stream);
    errno = ENOSPC;
    return EOF;
  }
  return real(text, stream);
}

int fflush(std::FILE* stream) {
  static auto real = next<int (*)(std::FILE*)>("fflush");
  if (fail_this_call()) {
    tell_stream("fflush", stream);
    errno = ENOSPC;
    return EOF;
  }
  return real(stream);
}

int fclose(std::FILE* stream) {
  static auto real = next<int (*)(std::FILE*)>("fclose");
  if (fail_this_call()) {
    tell_stream("fclose", stream);
    real(stream);
    errno = EIO;
    return EOF;
  }
  return real(stream);
}

ssize_t write(int fd, const void* data, std::size_t size) {
  static auto real = next<ssize_t (*)(int, const void*, std::size_t)>("write");
  if (fail_this_call()) {
    tell("write", fd, -1, nullptr);
    errno = ENOSPC;
    return -1;
  }
  return real(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
  if (fail_this_call()) {
    tell("pwrite", fd, static_cast<long>(offset), nullptr);
    errno = ENOSPC;
    return -1;
  }
  return real(fd, data, size, offset);
}

// The same call, by the name that programs built for large files use.
ssize_t pwrite64(int fd, const void* data, std::size_t size, off_t offset) {
  return pwrite(fd, data, size, offset);
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  if (fail_this_call()) {
    tell("fsync", fd, -1, nullptr);
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  if (fail_this_call()) {
    tell("fdatasync", fd, -1, nullptr);
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int fchmod(int fd, mode_t mode) {
  static auto real = next<int (*)(int, mode_t)>("fchmod");
  if (fail_this_call()) {
    tell("fchmod", fd, -1, nullptr);
    errno = EIO;
    return -1;
  }
  return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  static auto real = next<int (*)(int, uid_t, gid_t)>("fchown");
  if (fail_this_call()) {
    tell("fchown", fd, -1, nullptr);
    errno = EIO;
    return -1;
  }
  return real(fd, owner, group);
}

int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  static const long delay_ms = [] {
    const char* text = std::getenv("VINDREL_RENAME_DELAY_MS");
    return text == nullptr ? 0 : std::strtol(text, nullptr, 10);
  }();
  if (delay_ms > 0) {
    struct timespec pause {delay_ms / 1000, (delay_ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
  }
  if (fail_this_call()) {
    tell("rename", -1, -1, from);
    errno = EIO;
    return -1;
  }
  return real(from, to);
}

int clock_gettime(clockid_t clock, struct timespec* time) {
  static auto real = next<int (*)(clockid_t, struct timespec*)>("clock_gettime");
  static const long scale = [] {
    const char* text = std::getenv("VINDREL_CLOCK_SCALE");
    return text == nullptr ? 1 : std::strtol(text, nullptr, 10);
  }();
  int result = real(clock, time);
  if (result != 0 || clock != CLOCK_MONOTONIC || scale <= 1) return result;
  static long long start = -1;
  long long now = time->tv_sec * 1000000000LL + time->tv_nsec;
  if (start < 0) start = now;
  long long scaled = start + (now - start) * scale;
  time->tv_sec = scaled / 1000000000LL;
  time->tv_nsec = scaled % 1000000000LL;
  return 0;
}

int close(int fd) {
  static auto real = next<int (*)(int)>("close");
  if (fail_this_call()) {
    tell("close", fd, -1, nullptr);
    real(fd);
    errno = EIO;
    return -1;
  }
  return real(fd);
}

}  // extern "C"
