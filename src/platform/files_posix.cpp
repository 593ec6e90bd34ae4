// The operations of files.h on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/platform/files_posix.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool is_font(const struct stat& st, std::FILE* font) {
  struct stat font_stat;
  return font != nullptr && fstat(fileno(font), &font_stat) == 0 &&
         same_file(st, font_stat);
}

// Turns a descriptor into a stream of the given mode, closing it on failure.
std::FILE* stream_of(int fd, const char* mode) {
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

// Seconds on the system's steady clock.
double steady_seconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

enum class Locked { YES, NO_LOCKS, GIVEN_UP };

// Takes an exclusive lock on the open file of `fd`, trying again every few
// milliseconds while another holds it: `note` goes to standard error once
// the wait has lasted LOCK_NOTE_SECONDS, and at LOCK_BOUND_SECONDS the wait
// is given up. A file system without locks (some network file systems)
// gives no lock: the run goes on as runs did before there were locks.
Locked lock_descriptor(int fd, const std::string& note) {
  double start = -1;
  bool noted = false;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Locked::YES;
    if (errno != EWOULDBLOCK && errno != EINTR) return Locked::NO_LOCKS;
    double now = steady_seconds();
    if (start < 0) start = now;
    if (!noted && now - start >= LOCK_NOTE_SECONDS) {
      noted = true;
      if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    }
    if (now - start >= LOCK_BOUND_SECONDS) {
      errno = EWOULDBLOCK;
      return Locked::GIVEN_UP;
    }
    struct timespec pause {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

// The folder that holds `path` ("." for a bare name), open for reading.
int open_folder_of(const char* path) {
  std::string folder = folder_of(path);
  return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The signals that end a process and can be caught: a new file beside a
// target is removed when one of them comes.
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2};

// The lock files taken where a folder could not be locked, and their names.
constexpr int LOCK_FILES = 2;
Lock lock_files[LOCK_FILES] = {NO_LOCK, NO_LOCK};
char lock_file_paths[LOCK_FILES][PATH_MAX];

// Whether guard_process_output() found standard output closed.
bool output_was_closed = false;

// The paths of the new files being written, removed by a signal: the
// first `signal_armed` of them.
char signal_paths[SIGNAL_REMOVED_FILES][PATH_MAX];
volatile sig_atomic_t signal_armed = 0;

sigset_t ending_signals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal_number : ENDING_SIGNALS) sigaddset(&ending, signal_number);
  return ending;
}

void remove_and_end(int signal_number) {
  for (sig_atomic_t i = 0; i < signal_armed; ++i) unlink(signal_paths[i]);
  // End as the signal would have ended the process.
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

std::FILE* open_font(const char* path, std::size_t buffer_size) {
  // O_NONBLOCK keeps a FIFO from holding the open until a writer comes.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = stream_of(fd, "rb");
  if (file != nullptr) buffer_stream(file, buffer_size);
  return file;
}

std::FILE* open_locked_font(const char* path, Lock& lock, const std::string& note,
                            bool& given_up, std::size_t buffer_size) {
  lock = NO_LOCK;
  given_up = false;
  for (;;) {
    std::FILE* file = open_font(path, buffer_size);
    if (file == nullptr) return nullptr;
    // The lock lives on its own descriptor of the same open file, so that it
    // is held until released, whenever the stream is closed.
    int fd = dup(fileno(file));
    Locked locked = Locked::NO_LOCKS;
    if (fd >= 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) locked = lock_descriptor(fd, note);
    if (locked != Locked::YES) {
      int error = errno;
      if (fd >= 0) close(fd);
      if (locked == Locked::NO_LOCKS) return file;
      close_file(file);
      given_up = true;
      errno = error;
      return nullptr;
    }
    struct stat opened, named;
    if (fstat(fd, &opened) == 0 && stat(path, &named) == 0 && same_file(opened, named)) {
      lock = fd;
      return file;
    }
    // Replaced while this run waited: take the file the name gives now.
    close(fd);
    close_file(file);
  }
}

bool lock_folder_of(const char* path, Lock& lock, const std::string& note, bool& given_up) {
  lock = NO_LOCK;
  given_up = false;
  int fd = open_folder_of(path);
  if (fd >= 0) {
    Locked locked = lock_descriptor(fd, note);
    if (locked == Locked::YES) {
      lock = fd;
      return true;
    }
    close(fd);
    given_up = locked == Locked::GIVEN_UP;
    return !given_up;
  }
  if (errno != EACCES) return true;
  // A folder this user may write but not read: a lock file of its own
  // beside the work file. A run that releases it removes it while it holds
  // the lock, so one that got the lock of a removed file tries again.
  std::string name = std::string(path) + ".lock";
  int slot = 0;
  while (slot < LOCK_FILES && lock_files[slot] != NO_LOCK) ++slot;
  if (name.size() >= sizeof lock_file_paths[0] || slot == LOCK_FILES) return false;
  for (;;) {
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat opened, named;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != geteuid() ||
        opened.st_nlink > 1) {
      close(fd);
      return false;
    }
    // Removed by the run that held it since this one opened it: try again.
    if (opened.st_nlink == 0) {
      close(fd);
      continue;
    }
    Locked locked = lock_descriptor(fd, note);
    if (locked == Locked::GIVEN_UP) {
      close(fd);
      given_up = true;
      return false;
    }
    if (locked == Locked::NO_LOCKS) {  // no locks here: no lock file either
      close(fd);
      unlink(name.c_str());
      return true;
    }
    if (lstat(name.c_str(), &named) == 0 && same_file(opened, named)) {
      std::memcpy(lock_file_paths[slot], name.c_str(), name.size() + 1);
      lock_files[slot] = fd;
      lock = fd;
      return true;
    }
    close(fd);
  }
}

void release_lock(Lock& lock) {
  for (int slot = 0; slot < LOCK_FILES; ++slot)
    if (lock != NO_LOCK && lock == lock_files[slot]) {
      unlink(lock_file_paths[slot]);
      lock_files[slot] = NO_LOCK;
    }
  if (lock != NO_LOCK) close(static_cast<int>(lock));
  lock = NO_LOCK;
}

NameKind look_at_name(const char* path, std::FILE* font1, std::FILE* font2) {
  struct stat st;
  if (lstat(path, &st) != 0) return errno == ENOENT ? NameKind::NOTHING : NameKind::OTHER;
  if (S_ISREG(st.st_mode) && (is_font(st, font1) || is_font(st, font2)))
    return NameKind::FONT;
  if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1)
    return NameKind::LEFTOVER;
  return NameKind::OTHER;
}

bool remove_leftover(const char* path) { return unlink(path) == 0; }

std::FILE* create_new_file(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return stream_of(fd, "wb");
}

bool name_was_taken() { return errno == EEXIST; }

namespace {

#ifndef __EMSCRIPTEN__
// A file system that keeps no such attribute.
bool not_kept_here(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Copies the attributes that say who may use a file, and the user's own:
// the access ACL (which holds the group bits of the mode as its mask, so it
// is set after the mode) and user.* attributes. One the new file's file
// system does not keep is passed over. Returns false on any other failure.
bool copy_attributes(int from, int to) {
  // The largest list and value the system allows; static, as the tool takes
  // nothing from the heap.
  static char names[65536], value[65536];
  ssize_t size = flistxattr(from, names, sizeof names);
  if (size < 0) return not_kept_here(errno);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const char* name = names + at;
    if (std::strcmp(name, "system.posix_acl_access") != 0 && std::strncmp(name, "user.", 5) != 0)
      continue;
    ssize_t length = fgetxattr(from, name, value, sizeof value);
    if (length < 0) {
      if (errno == ENODATA) continue;  // gone meanwhile
      return false;
    }
    // A user attribute the file system will not let this user set (some
    // keep them for regular files of their owner only) is passed over too.
    if (fsetxattr(to, name, value, static_cast<std::size_t>(length), 0) != 0 &&
        !not_kept_here(errno) && !(errno == EPERM && name[0] == 'u'))
      return false;
  }
  return true;
}
#else
// The browser page's memory file system keeps no extended attributes.
bool copy_attributes(int, int) { return true; }
#endif

}  // namespace

bool copy_owner_and_mode(std::FILE* like, std::FILE* file) {
  if (like == nullptr) {
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fileno(file), 0666 & ~mask) == 0;
  }
  struct stat st, now;
  if (fstat(fileno(like), &st) != 0) return false;
  // Root may give the file its owner; a user may give it a group it is in.
  // Where neither is allowed the file stays the running user's. A file that
  // has them already is left alone: a change of owner is a change of the
  // file the system must journal, even to the same owner.
  const bool owned = fstat(fileno(file), &now) == 0 && now.st_uid == st.st_uid &&
                     now.st_gid == st.st_gid;
  if (!owned && fchown(fileno(file), st.st_uid, st.st_gid) != 0)
    static_cast<void>(fchown(fileno(file), static_cast<uid_t>(-1), st.st_gid));
  return fchmod(fileno(file), st.st_mode & 0777) == 0 &&
         copy_attributes(fileno(like), fileno(file));
}

bool sync_file(std::FILE* file) {
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool sync_folder_of(const char* path) {
  int fd = open_folder_of(path);
  // A folder this user cannot read cannot be synced by it either.
  if (fd < 0) return errno == EACCES;
  bool ok = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  close(fd);
  return ok;
}

RenameResult rename_over(const char* from, const char* to) {
  if (std::rename(from, to) == 0) return RenameResult::DONE;
  return errno == EXDEV ? RenameResult::CROSS_DEVICE : RenameResult::FAILED;
}

namespace {

// Whether the system's rule for links in shared folders lets this user
// follow the link `link`, seen as `st`: one in a folder that everyone may
// write and whose sticky bit is set is followed only when it is the running
// user's or the folder owner's.
bool may_follow(const std::string& link, const struct stat& st) {
  if (st.st_uid == geteuid()) return true;
  std::string folder = folder_of(link);
  struct stat folder_stat;
  if (stat(folder.empty() ? "." : folder.c_str(), &folder_stat) != 0) return false;
  constexpr mode_t SHARED = S_ISVTX | S_IWOTH;
  return (folder_stat.st_mode & SHARED) != SHARED || folder_stat.st_uid == st.st_uid;
}

}  // namespace

bool resolve_output(const char* path, std::string& target, std::string& error) {
  target = path;
  // As the system follows links: at most 40 of them.
  for (int links = 0; links <= 40; ++links) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;
      error = last_system_error();
      return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? "a folder, not a regular file" : "not a regular file";
      return false;
    }
    if (!may_follow(target, st)) {
      errno = EACCES;
      error = FOREIGN_LINK;
      return false;
    }
    char named[PATH_MAX];
    ssize_t length = readlink(target.c_str(), named, sizeof named - 1);
    if (length < 0) {
      error = last_system_error();
      return false;
    }
    named[length] = '\0';
    target = named[0] == '/' ? std::string(named) : folder_of(target) + named;
  }
  errno = ELOOP;
  error = last_system_error();
  return false;
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string process_tag() { return std::to_string(getpid()); }

std::string random_tag() {
  unsigned char bytes[8];
  bool drawn = getentropy(bytes, sizeof bytes) == 0;
  if (!drawn) {
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    drawn = fd >= 0 && read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    if (fd >= 0) close(fd);
  }
  if (!drawn) {
    // No random source at all: the time in nanoseconds, which another user
    // cannot tell to the digit either; the names are made with O_EXCL.
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mixed = static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                               static_cast<unsigned long long>(now.tv_sec);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mixed);
      mixed >>= 8;
    }
  }
  static const char LETTERS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (unsigned char byte : bytes) tag += LETTERS[byte % 36];
  return tag;
}

std::FILE* create_removed_on_signal(const char* path) {
  sigset_t ending = ending_signals(), before;
  // No signal comes between the file's creation and the handler's arming.
  sigprocmask(SIG_BLOCK, &ending, &before);
  std::FILE* file = nullptr;
  errno = ENAMETOOLONG;
  if (signal_armed == SIGNAL_REMOVED_FILES)
    errno = EMFILE;
  else if (std::strlen(path) < sizeof signal_paths[0])
    file = create_new_file(path);
  int error = errno;
  if (file != nullptr) {
    std::memcpy(signal_paths[signal_armed], path, std::strlen(path) + 1);
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    action.sa_mask = ending;
    for (int signal_number : ENDING_SIGNALS) {
      struct sigaction old {};
      // A signal the caller chose to ignore stays ignored.
      if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        continue;
      sigaction(signal_number, &action, nullptr);
    }
    signal_armed = signal_armed + 1;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return file;
}

void disarm_signal_removal() { signal_armed = 0; }

void hold_ending_signals() {
  sigset_t ending = ending_signals();
  sigprocmask(SIG_BLOCK, &ending, nullptr);
}

void resume_ending_signals() {
  sigset_t ending = ending_signals();
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

std::string last_system_error() { return std::strerror(errno); }

bool standard_output_was_closed() { return output_was_closed; }

void guard_process_output() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      if (fd == 1) output_was_closed = true;
      int null = open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) close(null);
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

std::size_t read_at(std::FILE* file, std::uint64_t offset, unsigned char* dst,
                    std::size_t size) {
  const int fd = fileno(file);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, dst + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool write_at(std::FILE* file, std::uint64_t offset, const unsigned char* src,
              std::size_t size) {
  const int fd = fileno(file);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd, src + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool truncate_file(std::FILE* file, std::uint64_t size) {
  int result;
  do {
    result = ftruncate(fileno(file), static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool is_terminal(std::FILE* file) { return isatty(fileno(file)) == 1; }

// Streams have no text mode here.
void set_binary_mode(std::FILE*) {}
