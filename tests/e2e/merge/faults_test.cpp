// What real file systems do to a run, and hostile fonts: whatever happens,
// the second font is exactly as it was or exactly the merged font, no other
// file is written, and every failure is one report line with status 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "neighbour.h"
#include "run_tool.h"

namespace {

using namespace run_tool;

// Fonts on the disk, in their own folder, and a current folder on a small
// tmpfs of its own.
struct FontsAndTmpfs {
  FontsAndTmpfs(const Font& f1, const Font& f2, const char* size)
      : fonts(f1, f2), cwd(fonts.dir / "cwd", size) {}
  Result run(const std::string& code) {
    return run_in(cwd.path, {(fonts.dir / "1.FNT").string(),
                             (fonts.dir / "2.FNT").string(), code});
  }
  Fonts fonts;
  Mount cwd;
};

TEST(Faults, WorkFileSystemFills) {
  // 16 x 16 glyphs of 32 bytes. The large outputs fail while glyphs are
  // written, with no mark for an area whose glyphs were read but not
  // written; the smaller one fits all but its last buffered data, which
  // fails when the work file is made durable.
  struct { std::vector<Area> areas; int line; const char* marks; } cases[] = {
      {{{0x1000, 0x2FFF}}, line::GLYPHS, ""},
      {{{0x1000, 0x1FFF}, {0x3000, 0x4FFF}}, line::GLYPHS, ""},
      {{{0x1000, 0x1000 + 3000 - 1}}, line::FINISH, ".\n"}};
  for (const auto& c : cases) {
    Font font{.name = "BIG", .x_size = 16, .type = 1, .areas = c.areas};
    FontsAndTmpfs run(font, font, "size=64k");
    if (!run.cwd.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
    run.fonts.expect_failed(run.run("1000"), banner() + listing(font, font) +
                                                 range_lines("1000", "1000") + c.marks +
                                                 work_report(c.line, "write"));
  }
}

TEST(Faults, WorkFileCannotBeCreated) {
  FontsAndTmpfs run(WIDE, DOUBLE, "size=64k");
  if (!run.cwd.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  ASSERT_TRUE(run.cwd.remount_read_only());
  run.fonts.expect_failed(run.run("8141"), banner() + listing(WIDE, DOUBLE) +
                                               range_lines("8141", "8141") +
                                               work_report(line::OPEN_WORK, "open"));
}

TEST(Faults, RefusedAtTheWorkName) {
  // Nothing at the work file's name is written through or removed unless
  // it is this user's own leftover: each is refused before anything is
  // written, and stays as it was.
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> plant;
    bool needs_root = false;
  };
  const Case cases[] = {
      {"symbolic link to a file",
       [](const fs::path& dir) { fs::create_symlink("victim", dir / WORK); }},
      {"dangling symbolic link",
       [](const fs::path& dir) { fs::create_symlink("absent", dir / WORK); }},
      {"hard link to a file",
       [](const fs::path& dir) { fs::create_hard_link(dir / "victim", dir / WORK); }},
      {"FIFO",  // would hold an ordinary open until a reader came
       [](const fs::path& dir) { ASSERT_EQ(0, mkfifo((dir / WORK).c_str(), 0600)); }},
      {"folder", [](const fs::path& dir) { fs::create_directory(dir / WORK); }},
      {"another user's file, open for writing by that user",
       [](const fs::path& dir) {
         fixture::write_file(dir / WORK, "planted");
         ASSERT_EQ(0, chown((dir / WORK).c_str(), NOBODY, NOBODY));
         ASSERT_EQ(0, chmod((dir / WORK).c_str(), 0666));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !as_root()) continue;  // told at the end
    Fonts fonts(WIDE, DOUBLE);
    fixture::write_file(fonts.dir / "victim", "precious");
    c.plant(fonts.dir.path());
    // The planting user keeps the file open, ready to write into it.
    int planted = open((fonts.dir / WORK).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    struct stat before {};
    lstat((fonts.dir / WORK).c_str(), &before);
    fonts.expect_failed(fonts.run("8141"), banner() + listing(WIDE, DOUBLE) +
                                               range_lines("8141", "8141") +
                                               work_report(line::OPEN_WORK, "open"));
    struct stat after {};
    ASSERT_EQ(0, lstat((fonts.dir / WORK).c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_size, after.st_size);
    EXPECT_EQ("precious", fixture::read_file(fonts.dir / "victim"));
    EXPECT_FALSE(fs::exists(fonts.dir / "absent"));
    if (planted >= 0) close(planted);
  }
  if (!as_root()) GTEST_SKIP() << "another user's file can be planted only by root";
}

TEST(Faults, LeftoverAtTheWorkNameIsReplaced) {
  // A work file an earlier run left, whatever its mode, is this user's own:
  // it is removed and the work file made afresh. As root the runs are made
  // as another user, for whom a read-only file really is read-only.
  AsNobody nobody;
  for (fs::perms mode : {fs::perms(0644), fs::perms(0444), fs::perms(0)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Fonts fonts(WIDE, DOUBLE);
    fixture::write_file(fonts.dir / WORK, std::string(100000, 'x'));
    fs::permissions(fonts.dir / WORK, mode);
    Launch how;
    if (as_root()) {
      how = nobody.launch(how);
      give_to_nobody(fonts.dir.path());
      ASSERT_FALSE(HasFatalFailure());
    }
    Child child = start_in(fonts.dir.path(), {"1.FNT", "2.FNT", "8141"}, how);
    Result r = finish(child);
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas), fonts.second()));
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

TEST(Faults, FailedMergeOfAPrivateFontLeaksNothing) {
  // The work file left by a failure holds the font's bytes: it is readable by
  // its owner only, whatever the umask.
  Fonts fonts(DOUBLE, DOUBLE);
  fonts.before.resize(fonts.before.size() - 40);
  fixture::write_file(fonts.dir / "2.FNT", fonts.before);
  fs::permissions(fonts.dir / "2.FNT", fs::perms(0600));
  mode_t umask_before = umask(0);
  Result r = fonts.run("8140");
  umask(umask_before);
  fonts.expect_failed(r, banner() + listing(DOUBLE, DOUBLE) + range_lines("8140", "8140") +
                             "." + work_report(line::GLYPHS, "read"));
  ASSERT_TRUE(fs::exists(fonts.dir / WORK));
  EXPECT_EQ(fs::perms(0600), fs::status(fonts.dir / WORK).permissions());
}

TEST(Faults, FontThatIsTheWorkFile) {
  // The same file under the work file's name, another spelling of it, or a
  // hard link: refused before anything is written.
  struct { const char* font1; const char* font2; const char* link; } cases[] = {
      {WORK, "2.FNT", nullptr},
      {"1.FNT", "./~vindrel.$t$", nullptr},
      {"ALIAS.FNT", "2.FNT", "ALIAS.FNT"},
      {"1.FNT", "ALIAS.FNT", "ALIAS.FNT"},
  };
  for (auto c : cases) {
    Fonts fonts(WIDE, WIDE);
    std::string bytes = fixture::font_bytes(WIDE, 3);
    fixture::write_file(fonts.dir / WORK, bytes);
    if (c.link != nullptr) fs::create_hard_link(fonts.dir / WORK, fonts.dir / c.link);
    SCOPED_TRACE(std::string(c.font1) + " " + c.font2);
    fonts.expect_failed(run_in(fonts.dir.path(), {c.font1, c.font2, "8141"}),
                        banner() + listing(WIDE, WIDE) + range_lines("8141", "8141") +
                            work_report(line::OPEN_WORK, "open"));
    EXPECT_TRUE(fixture::same_bytes(bytes, fixture::read_file(fonts.dir / WORK)));
  }
}

TEST(Faults, KilledAtAnyMoment) {
  // A font of 65535 glyphs of 32 x 32 dots (8 MiB), killed at moments spread
  // over a run, and (every other run, however slow the machine) as soon as
  // its work file holds bytes; some kills must come while it is written.
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1,
           .areas = {{0x0000, 0xFFFE}}};
  Fonts fonts(big, big);
  const std::string old_font = fonts.before;
  const std::string merged = fonts.merged(0x8000, 0x80FF, big.areas);
  int killed = 0, mid_write = 0;
  for (int i = 0; i < 24; ++i) {
    fixture::write_file(fonts.dir / "2.FNT", old_font);
    std::error_code ignored;
    fs::remove(fonts.dir / WORK, ignored);
    Launch how;
    how.out = Launch::CLOSED;
    Child child = start_in(fonts.dir.path(), {"1.FNT", "2.FNT", "8000-80FF"}, how);
    ASSERT_GT(child.pid, 0);
    if (i % 2 == 0) {
      usleep(static_cast<useconds_t>(i * 1500));
    } else {
      std::error_code error;
      for (int polls = 0; polls < 100000; ++polls) {
        auto size = fs::file_size(fonts.dir / WORK, error);
        if (!error && size > 0) break;
        usleep(50);
      }
    }
    kill(child.pid, SIGKILL);
    int signal = 0;
    finish(child, &signal);
    if (signal == SIGKILL) {
      ++killed;
      auto size = fs::exists(fonts.dir / WORK) ? fs::file_size(fonts.dir / WORK) : 0;
      if (size > 0 && size < merged.size()) ++mid_write;
    }
    std::string now = fonts.second();
    EXPECT_TRUE(now == old_font || now == merged)
        << (i % 2 == 0 ? "killed after " + std::to_string(i * 1.5) + " ms"
                       : std::string("killed once its work file held bytes"));
  }
  std::cout << "[          ] " << killed << " of 24 runs killed before their end, "
            << mid_write << " while the work file was written\n";
  EXPECT_GT(mid_write, 0);
}

TEST(Faults, DataOnDiskBeforeRenameAndFolderAfter) {
  // strace shows the order of the calls that matter: the work file synced,
  // renamed, then the folder that holds the font synced.
  if (!have_command("strace")) GTEST_SKIP() << "no strace here";
  Fonts fonts(WIDE, DOUBLE);
  std::string command = "cd '" + fonts.dir.path().string() +
                        "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o trace" +
                        " -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 " +
                        VINDREL_PATH + " 1.FNT '" + (fonts.dir / "2.FNT").string() +
                        "' 8141 >/dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  std::string trace = fixture::read_file(fonts.dir / "trace");
  std::size_t open = trace.find(WORK), sync = trace.find("fsync("),
              rename = trace.find("rename");
  ASSERT_NE(std::string::npos, open) << trace;
  ASSERT_NE(std::string::npos, sync) << trace;
  ASSERT_NE(std::string::npos, rename) << trace;
  EXPECT_LT(open, sync);
  EXPECT_LT(sync, rename);
  // The folder is opened after the rename and synced through that descriptor.
  std::size_t folder = trace.find("\"" + fonts.dir.path().string() + "/\", ", rename);
  ASSERT_NE(std::string::npos, folder) << trace;
  std::size_t eol = trace.find('\n', folder);
  EXPECT_NE(std::string::npos, trace.substr(folder, eol - folder).find("O_DIRECTORY"));
  std::string fd = trace.substr(trace.rfind("= ", eol) + 2, eol - trace.rfind("= ", eol) - 2);
  EXPECT_NE(std::string::npos, trace.find("fsync(" + fd + ")", eol)) << trace;
}

TEST(Faults, LinkedSecondFont) {
  // The merged font replaces the file the link names, beside it, whichever
  // file system that is on; the link stays a link.
  for (bool other_file_system : {false, true}) {
    SCOPED_TRACE(other_file_system ? "target on a tmpfs" : "target beside");
    Fonts fonts(WIDE, DOUBLE);
    std::optional<Mount> store;
    if (other_file_system) store.emplace(fonts.dir / "store");
    if (other_file_system && !store->ok) GTEST_SKIP() << "cannot mount a tmpfs here";
    fs::create_directories(fonts.dir / "store");
    fixture::write_file(fonts.dir / "store" / "real.fnt", fonts.before);
    fs::remove(fonts.dir / "2.FNT");
    fs::create_symlink("store/real.fnt", fonts.dir / "2.FNT");
    Result r = fonts.run("8141");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(fs::is_symlink(fonts.dir / "2.FNT"));
    EXPECT_EQ("store/real.fnt", fs::read_symlink(fonts.dir / "2.FNT").string());
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas),
                                    fixture::read_file(fonts.dir / "store" / "real.fnt")));
    EXPECT_EQ((std::vector<std::string>{"real.fnt"}), names_in(fonts.dir / "store"));
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

TEST(Faults, SecondFontLinkedByAnotherUserInASharedFolder) {
  // NOBODY plants the second font in a shared folder (mode 1777) as a link
  // to a font of root's that NOBODY cannot reach, directly or as the second
  // link of a chain: the merge refuses it with the second font's open error,
  // as the system refuses to follow such a link, and the font stays as it
  // was. Root's own link there is followed.
  if (!as_root()) GTEST_SKIP() << "another user's link can be planted only by root";
  struct Case {
    const char* what;
    bool chain;
    int owner;  // of the link at the end of the chain
    bool refused;
  } cases[] = {
      {"another user's link", false, NOBODY, true},
      {"another user's link after one of the user's own", true, NOBODY, true},
      {"the user's own link", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fonts fonts(WIDE, DOUBLE);
    fs::create_directory(fonts.dir / "shared");
    fs::permissions(fonts.dir / "shared", fs::perms(01777));
    fs::create_directory(fonts.dir / "private");
    fs::permissions(fonts.dir / "private", fs::perms(0700));
    fs::path victim = fonts.dir / "private" / "B.FNT";
    fs::rename(fonts.dir / "2.FNT", victim);
    fs::path planted = fonts.dir / "shared" / (c.chain ? "middle" : "B.FNT");
    fs::create_symlink(victim, planted);
    ASSERT_EQ(0, lchown(planted.c_str(), c.owner, c.owner));
    if (c.chain) fs::create_symlink("middle", fonts.dir / "shared" / "B.FNT");
    Result r = run_in(fonts.dir.path(), {"1.FNT", "shared/B.FNT", "8141"});
    if (c.refused) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(banner() + report(line::OPEN_FONT2, "Font file[shared/B.FNT] open error !!\n"),
                r.out);
      EXPECT_EQ("", r.err);
      EXPECT_TRUE(fixture::same_bytes(fonts.before, fixture::read_file(victim)));
    } else {
      EXPECT_EQ(0, r.status) << r.out;
      EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas),
                                      fixture::read_file(victim)));
    }
    EXPECT_EQ(std::vector<std::string>{"B.FNT"}, names_in(fonts.dir / "private"));
    EXPECT_FALSE(fs::exists(fonts.dir / WORK));
  }
}

TEST(Faults, ALockHeldByAReaderIsWaitedForAWhile) {
  // A user who may only read the second font (mode 644), or the current
  // folder, holds its lock: flock needs no more than a descriptor open for
  // reading. The merge says on standard error that it waits, its standard
  // output as ever, and gives up at its bound (a fast clock brings it near)
  // with the open error of the second font or of the work file; the font
  // is as it was. A lock released meanwhile is taken and the merge done.
  struct Case {
    const char* what;
    const char* locked;
    std::string note;
    std::string out;  // at the bound
  } cases[] = {
      {"the second font", "2.FNT", "vindrel: waiting for another run to finish with 2.FNT\n",
       banner() + report(line::OPEN_FONT2, "Font file[2.FNT] open error !!\n")},
      {"the current folder", ".",
       "vindrel: waiting for another run to finish with ~vindrel.$t$\n",
       banner() + listing(WIDE, DOUBLE) + range_lines("8141", "8141") +
           work_report(line::OPEN_WORK, "open")},
  };
  for (bool released : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (released ? ", released" : ", held"));
      Fonts fonts(WIDE, DOUBLE);
      fs::permissions(fonts.dir.path(), fs::perms(0755));
      fs::permissions(fonts.dir / "2.FNT", fs::perms(0644));
      neighbour::ReaderHoldingALock reader(fonts.dir / c.locked);
      ASSERT_TRUE(reader.held());
      Launch how;
      Child child = start_in(fonts.dir.path(), {"1.FNT", "2.FNT", "8141"},
                             released ? how : neighbour::with_fast_clock(how));
      if (released) {
        for (int polls = 0; polls < 3000; ++polls) {
          if (fs::exists(*child.capture / "stderr") &&
              fixture::read_file(*child.capture / "stderr") == c.note)
            break;
          usleep(10000);
        }
        reader.release();
      }
      Result r = neighbour::finish_within(child, 30);
      EXPECT_EQ(c.note, r.err);
      if (released) {
        EXPECT_EQ(0, r.status) << r.out;
        EXPECT_EQ(banner() + listing(WIDE, DOUBLE) + range_lines("8141", "8141") + "..\n", r.out);
        EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas),
                                        fonts.second()));
      } else {
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(c.out, r.out);
        EXPECT_TRUE(fixture::same_bytes(fonts.before, fonts.second()));
      }
      EXPECT_FALSE(fs::exists(fonts.dir / WORK));
    }
  }
}

TEST(Faults, CopyBesideAFontInAFolderOfTakenNames) {
  // The copy beside a font on another file system gets a name no other
  // user can take in advance: NOBODY fills the font's shared folder with
  // the names of the next thousand process numbers and the merge still
  // completes, leaving nothing of its own there.
  TempDir dir;
  Mount fonts_fs(dir / "fonts");
  if (!fonts_fs.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  fs::permissions(dir / "fonts", fs::perms(01777));
  Fonts expected(WIDE, DOUBLE);
  fixture::write_file(dir / "fonts" / "1.FNT", fixture::font_bytes(WIDE, 1));
  fixture::write_file(dir / "fonts" / "2.FNT", expected.before);
  long last = 0;
  {
    std::ifstream pid_file("/proc/sys/kernel/ns_last_pid");
    pid_file >> last;
  }
  ASSERT_GT(last, 0);
  for (long pid = last + 1; pid <= last + 1000; ++pid)
    for (int n = 0; n <= 9; ++n) {
      std::string name = "~vindrel." + std::to_string(pid) +
                         (n == 0 ? std::string() : "-" + std::to_string(n)) + ".$t$";
      int fd = open((dir / "fonts" / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(fd, 0) << name;
      ASSERT_EQ(0, fchown(fd, NOBODY, NOBODY));
      close(fd);
    }
  std::size_t planted = names_in(dir / "fonts").size();
  Result r = run_in(dir.path(), {"fonts/1.FNT", "fonts/2.FNT", "8141"});
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(fixture::same_bytes(expected.merged(0x8141, 0x8141, DOUBLE.areas),
                                  fixture::read_file(dir / "fonts" / "2.FNT")));
  EXPECT_EQ(planted, names_in(dir / "fonts").size());
  EXPECT_FALSE(fs::exists(dir / WORK));
}

TEST(Faults, LongNameOnAnotherFileSystem) {
  // The copy beside the font has a short name of its own, so a font name
  // near the system's limit still fits.
  TempDir dir;
  Mount fonts_fs(dir / "fonts");
  if (!fonts_fs.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  std::string name = std::string(247, 'n') + ".FNT";
  Fonts expected(WIDE, DOUBLE);
  fixture::write_file(dir / "fonts" / "1.FNT", fixture::font_bytes(WIDE, 1));
  fixture::write_file(dir / "fonts" / name, expected.before);
  Result r = run_in(dir.path(), {"fonts/1.FNT", "fonts/" + name, "8141"});
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(fixture::same_bytes(expected.merged(0x8141, 0x8141, DOUBLE.areas),
                                  fixture::read_file(dir / "fonts" / name)));
  EXPECT_EQ((std::vector<std::string>{"1.FNT", name}), names_in(dir / "fonts"));
  EXPECT_FALSE(fs::exists(dir / WORK));
}

TEST(Faults, SignalsDuringCrossDeviceCopy) {
  // An 8 MiB font on a tmpfs, the work file on the disk: the signal is sent
  // as soon as the copy beside the font appears. The run removes its copy;
  // the font is old or merged, nothing else is left beside it.
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1, .areas = {{0x0000, 0xFFFE}}};
  TempDir dir;
  Mount fonts_fs(dir / "fonts", "size=64m");
  if (!fonts_fs.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  Fonts expected(big, big);
  const std::string merged = expected.merged(0x8000, 0x80FF, big.areas);
  fixture::write_file(dir / "fonts" / "1.FNT", fixture::font_bytes(big, 1));
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int during_copy = 0;
    for (int attempt = 0; attempt < 10 && during_copy < 2; ++attempt) {
      fixture::write_file(dir / "fonts" / "2.FNT", expected.before);
      Launch how;
      how.out = Launch::CLOSED;
      Child child = start_in(dir.path(), {"fonts/1.FNT", "fonts/2.FNT", "8000-80FF"}, how);
      bool seen = false;
      while (!seen && waitpid(child.pid, nullptr, WNOHANG) == 0) {
        for (auto& entry : fs::directory_iterator(dir / "fonts")) {
          std::string file = entry.path().filename().string();
          if (file != "1.FNT" && file != "2.FNT") seen = true;
        }
      }
      if (seen) kill(child.pid, sig);
      int signal = 0;
      finish(child, &signal);
      if (seen && signal == sig) ++during_copy;
      EXPECT_EQ((std::vector<std::string>{"1.FNT", "2.FNT"}), names_in(dir / "fonts"));
      std::string now = fixture::read_file(dir / "fonts" / "2.FNT");
      EXPECT_TRUE(now == expected.before || now == merged);
    }
    EXPECT_GT(during_copy, 0) << "no signal came during a copy";
  }
}

TEST(Faults, OutputThatCannotBeWritten) {
  // A reader that went away or a closed standard output costs nothing: the
  // merge completes and the status says so.
  for (Launch::Out out : {Launch::BROKEN_PIPE, Launch::CLOSED}) {
    SCOPED_TRACE(out == Launch::CLOSED ? "closed" : "broken pipe");
    Fonts fonts(WIDE, DOUBLE);
    Launch how;
    how.out = out;
    Child child = start_in(fonts.dir.path(), {"1.FNT", "2.FNT", "8140-817E"}, how);
    int signal = 0;
    Result r = finish(child, &signal);
    EXPECT_EQ(0, signal);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8140, 0x817E, DOUBLE.areas), fonts.second()));
  }
}

TEST(Faults, FileSizeLimit) {
  // 4096 glyphs of 32 bytes (128 KiB) under a limit of 32 KiB: a write
  // error of the work file, not death by SIGXFSZ.
  Font font{.name = "BIG", .x_size = 16, .type = 1, .areas = {{0x1000, 0x1FFF}}};
  Fonts fonts(font, font);
  Launch how;
  how.file_size_limit = 32 * 1024;
  Child child = start_in(fonts.dir.path(), {"1.FNT", "2.FNT", "1000"}, how);
  int signal = 0;
  Result r = finish(child, &signal);
  EXPECT_EQ(0, signal);
  fonts.expect_failed(r, banner() + listing(font, font) + range_lines("1000", "1000") +
                             work_report(line::GLYPHS, "write"));
}

TEST(Faults, PermissionsAndOwnerKept) {
  // The merged font takes the second font's permission bits, and (where the
  // system allows it: as root here) its owner and group, whether it is
  // renamed into place or copied beside the font from a work file on
  // another file system. Nothing else is left in either folder.
  bool other_file_system_run = false;
  for (bool other_file_system : {false, true}) {
    for (fs::perms mode : {fs::perms(0640), fs::perms(0444), fs::perms(0755), fs::perms(0604)}) {
      SCOPED_TRACE(std::string(other_file_system ? "copied from another file system"
                                                 : "renamed on one file system") +
                   ", mode " + std::to_string(static_cast<int>(mode)));
      Fonts fonts(WIDE, DOUBLE);
      std::optional<OtherFileSystem> other;
      if (other_file_system) other.emplace(fonts.dir / "cwd");
      if (other && !other->ok()) continue;
      other_file_system_run |= other_file_system;
      fs::path font = fonts.dir / "2.FNT";
      fs::permissions(font, mode);
      if (as_root()) {
        ASSERT_EQ(0, chown(font.c_str(), NOBODY, NOBODY));
      }
      Result r = other ? run_in(other->path, {(fonts.dir / "1.FNT").string(), font.string(), "8141"})
                       : fonts.run("8141");
      EXPECT_EQ(0, r.status) << r.out;
      EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas),
                                      fonts.second()));
      struct stat st {};
      ASSERT_EQ(0, stat(font.c_str(), &st));
      EXPECT_EQ(static_cast<unsigned>(mode), st.st_mode & 07777);
      if (as_root()) {
        EXPECT_EQ(static_cast<uid_t>(NOBODY), st.st_uid);
        EXPECT_EQ(static_cast<gid_t>(NOBODY), st.st_gid);
      }
      std::vector<std::string> left = {"1.FNT", "2.FNT"};
      if (other) left.push_back("cwd");
      EXPECT_EQ(left, names_in(fonts.dir.path()));
      if (other) {
        EXPECT_EQ(std::vector<std::string>{}, names_in(other->path));
      }
    }
  }
  if (!as_root()) GTEST_SKIP() << "the owner is not checked: only root can give a file away";
  if (!other_file_system_run) GTEST_SKIP() << "no second file system here";
}

TEST(Faults, AclAndUserAttributesKept) {
  // A second font that a named user may read (an ACL entry, whose mask is
  // the group bits) and that carries a user attribute: the merged font keeps
  // both, renamed into place or copied beside the font from another file
  // system; the group gains nothing.
  for (bool other_file_system : {false, true}) {
    SCOPED_TRACE(other_file_system ? "copied from another file system" : "renamed");
    Fonts fonts(WIDE, DOUBLE);
    fs::path font = fonts.dir / "2.FNT";
    fs::permissions(font, fs::perms(0640));
    ASSERT_TRUE(give_acl_and_attribute(font)) << "setfacl (package acl) or user attributes";
    const std::string acl = acl_of(font);
    ASSERT_NE(std::string::npos, acl.find("user:" + std::to_string(NOBODY) + ":r--")) << acl;
    std::optional<OtherFileSystem> other;
    if (other_file_system) other.emplace(fonts.dir / "cwd");
    ASSERT_TRUE(!other || other->ok()) << "no second file system here";
    Result r = other ? run_in(other->path, {(fonts.dir / "1.FNT").string(), font.string(), "8141"})
                     : fonts.run("8141");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(fixture::same_bytes(fonts.merged(0x8141, 0x8141, DOUBLE.areas), fonts.second()));
    EXPECT_EQ(acl, acl_of(font));
    EXPECT_EQ("kept", test_attribute_of(font));
  }
}

}  // namespace
