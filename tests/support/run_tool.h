// Running the built tool in temporary folders, and the output it must give.
#ifndef VINDREL_TESTS_RUN_TOOL_H_
#define VINDREL_TESTS_RUN_TOOL_H_

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"

namespace run_tool {

namespace fs = std::filesystem;
using fixture::Area;
using fixture::Font;
using fixture::TempDir;

// Report numbers are the source lines of the reporting calls in main.cpp.
// They are part of the tool's output, which scripts read: moving a check
// changes them, and these with it. Every one is reached by a test; three of
// them by no real file system, only by the fault sweep's failed calls
// (fault_sweep_test.cpp), as the notes below say.
namespace line {
constexpr int OPEN_FONT1 = 48;
constexpr int OPEN_FONT2 = 50;
constexpr int HEADER1 = 52;
constexpr int HEADER2 = 54;
constexpr int TYPE_DIFF = 56;
constexpr int SIZE_DIFF = 58;
constexpr int SIZE_OVER = 60;
constexpr int TABLE1 = 75;
constexpr int TABLE2 = 77;
constexpr int MERGE_CODE = 86;
constexpr int OPEN_WORK = 91;
constexpr int AREA_OVER = 96;
// The header (17 bytes) and the table (at most 1021) go into the work
// file's empty stream buffer of 64 KiB: a write there touches no file, so
// no full disk, size limit or I/O error can fail it, only a failed stdio
// call.
constexpr int HEADER_WRITE = 99;
constexpr int TABLE_WRITE = 102;
constexpr int GLYPHS = 106;
constexpr int FINISH = 111;
// The work file is written out and synced before it is closed, so its
// close has nothing left to fail on a local file system; a network file
// system that reports a deferred error at close, or a failed call, reaches
// it.
constexpr int CLOSE = 117;
constexpr int REPLACE = 119;
}  // namespace line

inline const char WORK[] = "~vindrel.$t$";

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef VINDREL_WINE
// The Windows build runs under Wine, which gives it an invocation path of
// its own making (a drive letter and backslashes), and whose standard output
// ends each line with "\r\n".
constexpr bool UNDER_WINE = true;
#else
constexpr bool UNDER_WINE = false;
#endif

// An absolute path as the tool is given it: under Wine on drive Z:, which
// stands for the root of the file system.
inline std::string arg_path(const fs::path& path) {
  std::string text = path.string();
  if (!UNDER_WINE) return text;
  for (char& c : text)
    if (c == '/') c = '\\';
  return "Z:" + text;
}

// Turns "\r\n" line ends into "\n"; a bare "\n" is left, so that it fails
// the comparison with the expected output.
inline std::string unix_line_ends(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += "<bare LF>";
    out += text[i];
  }
  return out;
}

// How a child runs: its invocation path and program, and what the tests of
// hostile surroundings change.
struct Launch {
  std::string argv0 = "vindrel";
  std::string program = VINDREL_PATH;
  int uid = -1;                  // run as this user (and its group), when set
  long file_size_limit = -1;     // RLIMIT_FSIZE in bytes, when set
  long memory_limit = -1;        // RLIMIT_AS in bytes, when set
  enum Out { CAPTURE, CLOSED, BROKEN_PIPE } out = CAPTURE;
  std::vector<std::string> env;  // NAME=value, added to the environment
};

// A run of the tool that has been started and not yet waited for.
struct Child {
  pid_t pid = -1;
  bool wine = false;
  std::shared_ptr<TempDir> capture = std::make_shared<TempDir>();
};

// Starts the tool in `cwd`; a Windows binary (.exe) runs under Wine, with the
// invocation path Wine gives. Signals start at their defaults, as from a
// shell.
inline Child start_in(const fs::path& cwd, const std::vector<std::string>& args,
                      const Launch& how = {}) {
  Child child;
  child.wine = UNDER_WINE && how.program.ends_with(".exe");
  fs::path out_path = *child.capture / "stdout", err_path = *child.capture / "stderr";
  int pipe_ends[2] = {-1, -1};
  if (how.out == Launch::BROKEN_PIPE && pipe(pipe_ends) != 0) return child;
  child.pid = fork();
  if (child.pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    if (how.out == Launch::CAPTURE && dup2(out, 1) < 0) _exit(127);
    if (how.out == Launch::CLOSED) close(1);
    if (how.out == Launch::BROKEN_PIPE && (dup2(pipe_ends[1], 1) < 0 ||
                                           close(pipe_ends[0]) != 0 || close(pipe_ends[1]) != 0))
      _exit(127);
    for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    for (const std::string& setting : how.env) putenv(const_cast<char*>(setting.c_str()));
    if (how.memory_limit >= 0) {
      struct rlimit limit{static_cast<rlim_t>(how.memory_limit),
                          static_cast<rlim_t>(how.memory_limit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (how.file_size_limit >= 0) {
      struct rlimit limit{static_cast<rlim_t>(how.file_size_limit),
                          static_cast<rlim_t>(how.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (how.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(how.uid)) != 0 ||
                         setuid(static_cast<uid_t>(how.uid)) != 0))
      _exit(127);
#ifdef VINDREL_WINE
    setenv("WINEPREFIX", VINDREL_WINEPREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
#endif
    std::vector<char*> argv;
    if (child.wine) argv.push_back(const_cast<char*>("wine"));
    argv.push_back(const_cast<char*>(child.wine ? how.program.c_str() : how.argv0.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (child.wine)
      execvp("wine", argv.data());
    else
      execv(how.program.c_str(), argv.data());
    _exit(127);
  }
  if (pipe_ends[0] >= 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
  return child;
}

// Waits for a started run; a run ended by a signal has status -1 and the
// signal in `signal`; what it used (its peak memory, its time) in `usage`.
inline Result finish(Child& child, int* signal = nullptr, struct rusage* usage = nullptr) {
  Result result;
  int wstatus = 0;
  struct rusage used{};
  if (child.pid > 0 && wait4(child.pid, &wstatus, 0, &used) == child.pid) {
    if (usage != nullptr) *usage = used;
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (signal != nullptr) *signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  }
  child.pid = -1;
  // A child killed early may not have made its capture files.
  fs::path out_path = *child.capture / "stdout", err_path = *child.capture / "stderr";
  result.out = fs::exists(out_path) ? fixture::read_file(out_path) : "";
  if (child.wine) result.out = unix_line_ends(result.out);
  result.err = fs::exists(err_path) ? fixture::read_file(err_path) : "";
  return result;
}

// Runs the tool in `cwd` with `argv0` as its invocation path and waits for it.
inline Result run_in(const fs::path& cwd, const std::vector<std::string>& args,
                     const std::string& argv0 = "vindrel",
                     const char* program = VINDREL_PATH) {
  Launch how;
  how.argv0 = argv0;
  how.program = program;
  Child child = start_in(cwd, args, how);
  return finish(child);
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the shell finds `command`.
inline bool have_command(const std::string& command) {
  return std::system(("command -v '" + command + "' >/dev/null 2>&1").c_str()) == 0;
}

inline bool as_root() { return geteuid() == 0; }

// The user whose files the tests plant, and whom they run the tool as, when
// they run as root: root reads and writes anything, so a read-only file or
// folder, or a file of another user, is one only for another user.
constexpr int NOBODY = 65534;

// Gives a folder and what stands in it (links themselves, not what they
// name) to NOBODY, but for the names in `keep`.
inline void give_to_nobody(const fs::path& dir, const std::vector<std::string>& keep = {}) {
  ASSERT_EQ(0, lchown(dir.c_str(), NOBODY, NOBODY)) << dir;
  for (const std::string& name : names_in(dir))
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
      ASSERT_EQ(0, lchown((dir / name).c_str(), NOBODY, NOBODY)) << name;
    }
}

// Runs as NOBODY. The build folder may lie where NOBODY cannot enter (a
// checkout under /root, or in a folder of mode 0700), so the program runs
// from a copy in a folder of this object's own that every user may enter.
class AsNobody {
 public:
  // `how`, run as NOBODY from a copy of its program.
  Launch launch(Launch how) {
    fs::path copy = programs_ / fs::path(how.program).filename();
    if (!fs::exists(copy)) {
      fs::permissions(programs_.path(), fs::perms(0755));
      fs::copy_file(how.program, copy);
      fs::permissions(copy, fs::perms(0755));
    }
    how.program = copy.string();
    how.uid = NOBODY;
    return how;
  }

 private:
  TempDir programs_;
};

inline std::string banner(const std::string& name = "vindrel") {
  return name + " Rev.1.1 Copyright (C) the vindrel project\n\n";
}

inline std::string report(int line, const std::string& message) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", line);
  return "vindrel Rev.1.1 : " + std::string(number) + " : " + message;
}

// A report naming the work file: `what` is "open", "read" or "write".
inline std::string work_report(int line, const char* what) {
  return report(line, std::string("Font file[") + WORK + "] " + what + " error !!\n");
}

inline std::string right8(const std::string& name) {
  return std::string(name.size() < 8 ? 8 - name.size() : 0, ' ') + name;
}

inline std::string two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

inline std::string three(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

inline const std::string HALF = "\x94\xBC\x8A\x70";  // Shift-JIS half-width
inline const std::string FULL = "\x91\x53\x8A\x70";  // Shift-JIS full-width

// The listing of two fonts, which have passed the header checks.
inline std::string listing(const Font& f1, const Font& f2) {
  std::string type = f1.type == 0 ? HALF : FULL;
  std::string out = "Font1\t\t\t\tFont2\n";
  out += "Fontname:[" + right8(f1.name) + "]\t\tFontname:[" + right8(f2.name) + "]\n";
  out += "X size\t:[" + two(f1.x_size) + "]\t\t\tX size\t:[" + two(f2.x_size) + "]\n";
  out += "Y size\t:[" + two(f1.y_size) + "]\t\t\tY size\t:[" + two(f2.y_size) + "]\n";
  out += "Type\t:[" + type + "]\t\t\tType\t:[" + type + "]\n";
  if (f1.type != 0)
    out += "Area No\t:[" + three(static_cast<int>(f1.areas.size())) +
           "]\t\t\tArea No\t:[" + three(static_cast<int>(f2.areas.size())) + "]\n";
  return out;
}

inline std::string range_lines(const char* start, const char* end) {
  return std::string("merge_code.start_code=[") + start + "]\n" +
         "merge_code.end_code=[" + end + "]\n";
}

inline const Font SINGLE{.name = "HALF1"};
inline const Font DOUBLE{.name = "FULL1", .x_size = 16, .type = 1,
                  .areas = {{0x8140, 0x817E}, {0x8180, 0x81AC}}};

// A double-byte font whose areas hold every code the merge tests take.
inline const Font WIDE{.name = "WIDE", .x_size = 16, .type = 1,
                       .areas = {{0x8140, 0x81FC}, {0x889F, 0x88FC}}};

// Two fonts in a temporary folder, "1.FNT" and "2.FNT", the tool run there.
struct Fonts {
  Fonts(const Font& font1, const Font& font2, int seed1 = 1, int seed2 = 2)
      : f1(font1), f2(font2), seed1(seed1), seed2(seed2) {
    put(f1, seed1, "1.FNT");
    put(f2, seed2, "2.FNT");
    before = fixture::read_file(dir / "2.FNT");
  }
  Fonts(const std::string& bytes1, const std::string& bytes2) {
    fixture::write_file(dir / "1.FNT", bytes1);
    fixture::write_file(dir / "2.FNT", bytes2);
    before = bytes2;
  }
  void put(const Font& font, int seed, const char* name) {
    fixture::write_file(dir / name, fixture::font_bytes(font, seed));
  }
  Result run(const std::string& code) { return run_in(dir.path(), {"1.FNT", "2.FNT", code}); }
  std::string second() { return fixture::read_file(dir / "2.FNT"); }

  // Checks a run that must have failed: status 1, exactly `out` on standard
  // output, nothing on standard error, and the second font as it was.
  void expect_failed(const Result& r, const std::string& out) {
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(out, r.out);
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(fixture::same_bytes(before, second()));
  }

  // The font that a merge of `range` must leave: font 1's header, the given
  // areas, font 1's glyphs in the range and font 2's elsewhere.
  std::string merged(std::uint16_t start, std::uint16_t end,
                     const std::vector<Area>& areas) const {
    Font out = f1;
    out.areas = areas;
    auto g1 = fixture::pattern(seed1, fixture::glyph_size(f1));
    auto g2 = fixture::pattern(seed2, fixture::glyph_size(f2));
    return fixture::font_bytes(out, [&](std::uint16_t code) {
      return start <= code && code <= end ? g1(code) : g2(code);
    });
  }

  TempDir dir;
  Font f1, f2;
  int seed1 = 1, seed2 = 2;
  std::string before;
};

using fixture::Mount;

// A folder on a file system other than that of `where`: a tmpfs mounted
// at `where` where the machine allows it (as root), else a folder of its
// own in /dev/shm when that is another file system this user may write.
// `path` is the folder, empty when there is none.
struct OtherFileSystem {
  explicit OtherFileSystem(const fs::path& where) : mount(where, "size=16m") {
    if (mount.ok) {
      path = where;
      return;
    }
    struct stat here {}, shm {};
    char name[] = "/dev/shm/vindrel-test-XXXXXX";
    if (stat(where.c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 &&
        here.st_dev != shm.st_dev && access("/dev/shm", W_OK) == 0 && mkdtemp(name) != nullptr)
      path = shm_folder = name;
  }
  ~OtherFileSystem() {
    std::error_code ignored;
    if (!shm_folder.empty()) fs::remove_all(shm_folder, ignored);
  }
  OtherFileSystem(const OtherFileSystem&) = delete;
  OtherFileSystem& operator=(const OtherFileSystem&) = delete;
  bool ok() const { return !path.empty(); }

  Mount mount;
  fs::path shm_folder;
  fs::path path;
};

// The access ACL of a file as getfacl prints it (its entries, one a line),
// or "" where there is none to read.
inline std::string acl_of(const fs::path& file) {
  std::FILE* pipe = popen(("getfacl -c -n -p '" + file.string() + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  return pclose(pipe) == 0 ? text : "";
}

// Gives `file` an ACL entry for NOBODY and a user attribute of its own; false
// where the file system keeps neither (or setfacl is missing).
inline bool give_acl_and_attribute(const fs::path& file) {
  return std::system(("setfacl -m u:" + std::to_string(NOBODY) + ":r--,m::rw- '" + file.string() +
                      "' 2>/dev/null")
                         .c_str()) == 0 &&
         setxattr(file.c_str(), "user.vindrel-test", "kept", 4, 0) == 0;
}

// The value of the user attribute give_acl_and_attribute() gave, "" if none.
inline std::string test_attribute_of(const fs::path& file) {
  char value[16];
  ssize_t length = getxattr(file.c_str(), "user.vindrel-test", value, sizeof value);
  return length < 0 ? "" : std::string(value, static_cast<std::size_t>(length));
}

}  // namespace run_tool

#endif  // VINDREL_TESTS_RUN_TOOL_H_
