/*
 * Runs file replacement on real files in temporary folders: renaming a finished file over another,
 * writing one new file into a name through a callback, and doing the same for a pair that must
 * change together or not at all. Failures are provoked by callbacks that return false or throw,
 * folders or a FIFO at the target, a full file system and signals. The tests with callbacks
 * compare the folder's whole list of names as well as contents, so a leftover temporary file or
 * copy shows up. Signal cases run in a forked child, because the signal has to end the process,
 * and the parent then looks at the folder.
 */
#include "platform/replace.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplaceFont, RenamesOverTarget) {
  fixture::TempDir dir;
  fixture::write_file(dir / "work", "new");
  fixture::write_file(dir / "font", "old");
  // A success must not write to the message, so this text has to come back unchanged.
  std::string error = "untouched";
  ASSERT_TRUE(replace_font((dir / "work").c_str(), (dir / "font").c_str(), "~vindrel", error))
      << error;
  EXPECT_EQ("untouched", error);
  EXPECT_EQ("new", fixture::read_file(dir / "font"));
  EXPECT_FALSE(std::filesystem::exists(dir / "work"));
}

TEST(ReplaceFont, FailureLeavesBoth) {
  fixture::TempDir dir;
  fixture::write_file(dir / "work", "new");
  // A plain file cannot be renamed over a folder, which makes the call fail with the source still
  // in place.
  std::filesystem::create_directory(dir / "folder");
  fixture::write_file(dir / "folder" / "inside", "keep");
  std::string error;
  EXPECT_FALSE(
      replace_font((dir / "work").c_str(), (dir / "folder").c_str(), "~vindrel", error));
  EXPECT_EQ("cannot rename: Is a directory", error);
  EXPECT_EQ("new", fixture::read_file(dir / "work"));
  EXPECT_EQ("keep", fixture::read_file(dir / "folder" / "inside"));
  // Here the source is what is absent, so the reason is the system's text for ENOENT instead of
  // EISDIR.
  EXPECT_FALSE(
      replace_font((dir / "missing").c_str(), (dir / "font").c_str(), "~vindrel", error));
  EXPECT_EQ("cannot rename: No such file or directory", error);
}

// The names in `dir`, in order: the target and whatever a replace left
// beside it.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives names in no fixed order; sorting lets them be compared with literal
  // lists. The order is by bytes, so "FOLDER" comes before "FONT.FNT" and "x.c" before "x.h".
  std::sort(names.begin(), names.end());
  return names;
}

// Makes a callback holding its own copy of the bytes, so a temporary string may be passed. It
// returns false on a short write; true means only that the stream took the bytes, which may still
// be in its buffer.
std::function<bool(std::FILE*)> writes(const std::string& bytes) {
  return [bytes](std::FILE* file) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  };
}

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(0, stat(path.c_str(), &st));
  // The mask drops the file type bits and keeps the permissions with set-user-ID, set-group-ID and
  // sticky, so the result compares directly with values such as 0640.
  return st.st_mode & 07777;
}

TEST(ReplaceWithNewFile, TakesThePlaceWithTheModeOfLike) {
  fixture::TempDir dir;
  std::string font = fixture::font_bytes(fixture::Font{.name = "NEW"}, 1);
  fixture::write_file(dir / "FONT.FNT", "old");
  // With the common umask 022 a new file would get 0644, so 0640 afterwards points to the mode
  // having been taken from the old file. The target serves as its own model here.
  ASSERT_EQ(0, chmod((dir / "FONT.FNT").c_str(), 0640));
  std::string error = "untouched";
  EXPECT_TRUE(replace_with_new_file((dir / "FONT.FNT").string(), "~stem",
                                    (dir / "FONT.FNT").string(), writes(font), error));
  EXPECT_EQ("untouched", error);
  EXPECT_TRUE(fixture::same_bytes(font, fixture::read_file(dir / "FONT.FNT")));
  EXPECT_EQ(0640u, mode_of(dir / "FONT.FNT"));
  EXPECT_EQ(std::vector<std::string>{"FONT.FNT"}, names_in(dir.path()));
}

TEST(ReplaceWithNewFile, WithoutLikeTheModeOfANewFile) {
  fixture::TempDir dir;
  // With an empty model path the mode comes from the umask: 0666 without the bits of 027 is 0640.
  // The umask belongs to the whole process, so it is put back before any check can end the test.
  mode_t before = umask(027);
  std::string error;
  bool done = replace_with_new_file((dir / "NEW.FNT").string(), "~stem", "",
                                    writes("bytes"), error);
  umask(before);
  EXPECT_TRUE(done) << error;
  EXPECT_EQ("bytes", fixture::read_file(dir / "NEW.FNT"));
  EXPECT_EQ(0640u, mode_of(dir / "NEW.FNT"));
  EXPECT_EQ(std::vector<std::string>{"NEW.FNT"}, names_in(dir.path()));
}

TEST(ReplaceWithNewFile, FailuresLeaveTheTargetAndNothingBeside) {
  fixture::TempDir dir;
  fixture::write_file(dir / "FONT.FNT", "old");
  std::filesystem::create_directory(dir / "FOLDER");
  fixture::write_file(dir / "FOLDER" / "inside", "keep");
  struct {
    const char* what;
    std::string target;
    std::function<bool(std::FILE*)> write;
    std::string error;
  } cases[] = {
      {"no such folder", (dir / "none" / "FONT.FNT").string(), writes("new"),
       "cannot create a file beside it: No such file or directory"},
      {"the writing fails", (dir / "FONT.FNT").string(),
       [](std::FILE* file) {
         // The callback fails after it has begun to write, so there is an unfinished file to clear
         // away. errno is set last because fputs may change it, and its text becomes the end of
         // the message.
         std::fputs("part", file);
         errno = EIO;
         return false;
       },
       "write error: Input/output error"},
      {"a folder at the name", (dir / "FOLDER").string(), writes("new"),
       "cannot rename: Is a directory"},
  };
  // The cases share one folder, and each checks both old contents and all names. A file left
  // behind by one case would therefore fail the later ones too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(replace_with_new_file(c.target, "~stem", "", c.write, error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ("old", fixture::read_file(dir / "FONT.FNT"));
    EXPECT_EQ("keep", fixture::read_file(dir / "FOLDER" / "inside"));
    EXPECT_EQ((std::vector<std::string>{"FOLDER", "FONT.FNT"}), names_in(dir.path()));
  }
}

TEST(ReplaceWithNewFile, FullFileSystemIsAWriteError) {
  // The file system is full while the stream writes, or only when it writes
  // out what its buffer holds.
  struct { const char* what; int pieces; } cases[] = {{"in the writing", 200}, {"at the end", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    // The mount holds 16,384 bytes, and both cases write more: 200 pieces are 200,000 bytes and 40
    // pieces are 40,000. Being declared after dir, the mount is destroyed before the folder it
    // lies in.
    fixture::Mount small(dir / "small", "size=16k");
    if (!small.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
    fixture::write_file(dir / "small" / "FONT.FNT", "old");
    bool write_failed = false;
    auto fill = [&](std::FILE* file) {
      std::string piece(1000, 'x');
      for (int i = 0; i < c.pieces; ++i)
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) {
          write_failed = true;
          return false;
        }
      return true;
    };
    std::string error;
    EXPECT_FALSE(replace_with_new_file((dir / "small" / "FONT.FNT").string(), "~stem", "",
                                       fill, error));
    // Shows that each case failed at its intended point. The 200,000 bytes overflow the stream's
    // buffer, so a fwrite in the callback fails; the 40,000 must fit in it, so the callback
    // succeeds and the error appears only when the buffer is written out.
    EXPECT_EQ(c.pieces == 200, write_failed);
    EXPECT_EQ("write error: No space left on device", error);
    EXPECT_EQ("old", fixture::read_file(dir / "small" / "FONT.FNT"));
    EXPECT_EQ(std::vector<std::string>{"FONT.FNT"}, names_in(dir / "small"));
  }
}

TEST(ReplaceWithNewFile, ASignalRemovesTheNewFile) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    fixture::TempDir dir;
    fixture::write_file(dir / "FONT.FNT", "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child may have inherited an ignored signal, as under nohup, so the default action is set
    // first; otherwise raise could return without ending it.
    if (child == 0) {
      ::signal(signal_number, SIG_DFL);
      std::string error;
      replace_with_new_file((dir / "FONT.FNT").string(), "~stem", "",
                            [signal_number](std::FILE* file) {
                              std::fputs("part", file);
                              // Flushing puts the partial contents in the file before the signal,
                              // so the removal is tried on a file that already has data.
                              std::fflush(file);
                              raise(signal_number);
                              return true;
                            },
                            error);
      // Reached only if the signal did not end the child, which the parent then sees as a normal
      // exit and a failure. _exit also skips destructors, so the child's copy of dir does not act
      // on the folder the parent still has to inspect.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // Removing the file is not enough: the process must still die of the same signal, so that
    // whoever waits for it sees the true cause. WTERMSIG has a meaning only once WIFSIGNALED
    // holds.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    EXPECT_EQ("old", fixture::read_file(dir / "FONT.FNT"));
    EXPECT_EQ(std::vector<std::string>{"FONT.FNT"}, names_in(dir.path()));
  }
}

// A pair of files in a folder of its own: "x.h" and "x.c", the old pair as
// `planted` writes it.
struct Pair {
  fixture::TempDir dir;
  std::string h() const { return (dir / "x.h").string(); }
  std::string c() const { return (dir / "x.c").string(); }
  void plant() {
    fixture::write_file(dir / "x.h", "old h");
    fixture::write_file(dir / "x.c", "old c");
    // The two modes differ from each other and from the 0644 that umask 022 gives, so modes that
    // were swapped or not carried over are noticed.
    EXPECT_EQ(0, chmod(h().c_str(), 0640));
    EXPECT_EQ(0, chmod(c().c_str(), 0604));
  }
};

TEST(ReplacePair, BothTakeTheirPlacesWithTheModesOfTheirOldFiles) {
  for (bool old_pair : {true, false}) {
    SCOPED_TRACE(old_pair ? "over an old pair" : "new names");
    Pair pair;
    if (old_pair) pair.plant();
    mode_t umask_before = umask(022);
    std::string error;
    // Each file is given as the name used in messages, the target, the file whose mode to take,
    // and the callback. With new names the third path does not exist, and the mode falls back to
    // that of a new file, 0644 under umask 022.
    bool done = replace_pair_with_new_files({"x.h", pair.h(), pair.h(), writes("new h")},
                                            {"x.c", pair.c(), pair.c(), writes("new c")}, "~stem",
                                            error);
    umask(umask_before);
    EXPECT_TRUE(done) << error;
    EXPECT_EQ("new h", fixture::read_file(pair.dir / "x.h"));
    EXPECT_EQ("new c", fixture::read_file(pair.dir / "x.c"));
    EXPECT_EQ(old_pair ? 0640u : 0644u, mode_of(pair.dir / "x.h"));
    EXPECT_EQ(old_pair ? 0604u : 0644u, mode_of(pair.dir / "x.c"));
    EXPECT_EQ((std::vector<std::string>{"x.c", "x.h"}), names_in(pair.dir.path()));
  }
}

TEST(ReplacePair, AFailureLeavesTheOldPairAndNothingBeside) {
  // Whatever fails, and whenever, the two names hold their old files, modes
  // and all, and no new file or copy is left beside them.
  auto fails = [](std::FILE* file) {
    std::fputs("part", file);
    errno = EIO;
    return false;
  };
  // The exception must be turned into a false result and an "out of memory" message, not pass
  // through to the caller. The return type is spelled out because a body with no return statement
  // would otherwise be deduced as void and not fit the bool callback.
  auto runs_out = [](std::FILE* file) -> bool {
    std::fputs("part", file);
    throw std::bad_alloc();
  };
  struct Case {
    const char* what;
    // May be null, in which case the old pair stays as planted.
    std::function<void(const fs::path& dir)> plant;  // after the old pair
    std::function<bool(std::FILE*)> write_h, write_c;
    std::string error;  // the file the failure is of, the reason, and what the first is
    std::vector<std::string> names;  // what the folder holds after
  };
  const std::vector<std::string> pair_only = {"x.c", "x.h"};
  const Case cases[] = {
      {"the first fails to be written", nullptr, fails, writes("new c"),
       "x.h: write error: Input/output error", pair_only},
      {"the second fails to be written", nullptr, writes("new h"), fails,
       "x.c: write error: Input/output error; x.h is left as it was", pair_only},
      {"the first runs out of memory", nullptr, runs_out, writes("new c"), "x.h: out of memory",
       pair_only},
      {"the second runs out of memory", nullptr, writes("new h"), runs_out,
       "x.c: out of memory; x.h is left as it was", pair_only},
      {"a FIFO at the first, which a rename would replace and no copy can keep",
       [](const fs::path& dir) {
         // The old file has to go first, since mkfifo fails on a name that exists. The FIFO itself
         // must survive the refusal, so "x.h" is still among the expected names.
         fs::remove(dir / "x.h");
         ASSERT_EQ(0, mkfifo((dir / "x.h").c_str(), 0640));
       },
       writes("new h"), writes("new c"),
       "x.h: cannot keep a copy of it: it is not a readable regular file", pair_only},
      {"a folder at the second: its rename fails, the old first is put back",
       [](const fs::path& dir) {
         // Only the second rename can fail here, by which time the first new file may already
         // stand at its name; success means its old contents and mode are back.
         fs::remove(dir / "x.c");
         fs::create_directory(dir / "x.c");
       },
       writes("new h"), writes("new c"),
       "x.c: cannot rename: Is a directory; x.h is left as it was",
       pair_only},
      {"a folder at the second and no first: the new first is removed",
       [](const fs::path& dir) {
         // With no old first file, being left as it was means being absent again, so only the
         // folder "x.c" is expected afterwards.
         fs::remove(dir / "x.h");
         fs::remove(dir / "x.c");
         fs::create_directory(dir / "x.c");
       },
       writes("new h"), writes("new c"),
       "x.c: cannot rename: Is a directory; x.h is left as it was",
       {"x.c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pair pair;
    pair.plant();
    if (c.plant) c.plant(pair.dir.path());
    // Sums up what stands at a name as one comparable string: "old h" with mode 0640 becomes "old
    // h 416", the mode in decimal. Anything not a regular file is answered before the read,
    // because opening a FIFO that has no writer would block.
    auto kind = [&](const char* name) {
      fs::path path = pair.dir / name;
      if (!fs::exists(path)) return std::string("none");
      if (!fs::is_regular_file(path)) return std::string("other");
      return fixture::read_file(path) + " " + std::to_string(mode_of(path));
    };
    // Taken after the case's own changes, so a FIFO, folder or absent file counts as the state to
    // be kept.
    std::string h_before = kind("x.h"), c_before = kind("x.c");
    std::string error;
    EXPECT_FALSE(replace_pair_with_new_files({"x.h", pair.h(), pair.h(), c.write_h},
                                             {"x.c", pair.c(), pair.c(), c.write_c}, "~stem",
                                             error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(h_before, kind("x.h"));
    EXPECT_EQ(c_before, kind("x.c"));
    EXPECT_EQ(c.names, names_in(pair.dir.path()));
  }
}

TEST(ReplacePair, ASignalRemovesBothNewFiles) {
  // A signal while the second is written removes it and the first, which
  // is complete by then.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Pair pair;
    pair.plant();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(signal_number, SIG_DFL);
      std::string error;
      replace_pair_with_new_files({"x.h", pair.h(), pair.h(), writes("new h")},
                                  {"x.c", pair.c(), pair.c(),
                                   [signal_number](std::FILE* file) {
                                     std::fputs("part", file);
                                     std::fflush(file);
                                     // The first callback has finished by now, yet the parent
                                     // expects "old h" at its name. So neither new file may take
                                     // its place until both are written.
                                     raise(signal_number);
                                     return true;
                                   }},
                                  "~stem", error);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    EXPECT_EQ("old h", fixture::read_file(pair.dir / "x.h"));
    EXPECT_EQ("old c", fixture::read_file(pair.dir / "x.c"));
    EXPECT_EQ((std::vector<std::string>{"x.c", "x.h"}), names_in(pair.dir.path()));
  }
}

}  // namespace
