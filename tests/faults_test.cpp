// What real file systems do to a run, and hostile fonts: whatever happens,
// the second font is exactly as it was or exactly the merged font, no other
// file is written, and every failure is one report line with status 1.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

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
  // 16 x 16 glyphs of 32 bytes. The large output fails while glyphs are
  // written; the smaller one fits all but its last buffered data, which
  // fails when the work file is made durable.
  struct { int glyphs; int line; const char* marks; } cases[] = {
      {8192, line::GLYPHS, ""}, {3000, line::FINISH, ".\n"}};
  for (auto c : cases) {
    Font font{.name = "BIG", .x_size = 16, .type = 1,
              .areas = {{0x1000, static_cast<std::uint16_t>(0x1000 + c.glyphs - 1)}}};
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

TEST(Faults, NoWritingThroughLinksOrSpecialFiles) {
  const std::string refused = banner() + listing(WIDE, DOUBLE) +
                              range_lines("8141", "8141") +
                              work_report(line::OPEN_WORK, "open");
  {
    Fonts fonts(WIDE, DOUBLE);
    fixture::write_file(fonts.dir / "victim", "precious");
    fs::create_symlink("victim", fonts.dir / WORK);
    fonts.expect_failed(fonts.run("8141"), refused);
    EXPECT_EQ("precious", fixture::read_file(fonts.dir / "victim"));
  }
  {
    Fonts fonts(WIDE, DOUBLE);
    fs::create_symlink("absent", fonts.dir / WORK);
    fonts.expect_failed(fonts.run("8141"), refused);
    EXPECT_FALSE(fs::exists(fonts.dir / "absent"));
  }
  {
    // A FIFO would hold an ordinary open until a reader came.
    Fonts fonts(WIDE, DOUBLE);
    ASSERT_EQ(0, mkfifo((fonts.dir / WORK).c_str(), 0600));
    fonts.expect_failed(fonts.run("8141"), refused);
  }
  {
    Fonts fonts(WIDE, DOUBLE);
    fs::create_directory(fonts.dir / WORK);
    fonts.expect_failed(fonts.run("8141"), refused);
  }
}

TEST(Faults, SpecialFilesAsFonts) {
  // A FIFO would hold an ordinary open until a writer came; a device is no
  // font either.
  Fonts fonts(SINGLE, SINGLE);
  ASSERT_EQ(0, mkfifo((fonts.dir / "FIFO").c_str(), 0600));
  Result r = run_in(fonts.dir.path(), {"FIFO", "2.FNT", "41"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(banner() + report(line::OPEN_FONT1, "Font file[FIFO] open error !!\n"), r.out);
  r = run_in(fonts.dir.path(), {"1.FNT", "/dev/zero", "41"});
  EXPECT_EQ(banner() + report(line::OPEN_FONT2, "Font file[/dev/zero] open error !!\n"), r.out);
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
  // over a run.
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1,
           .areas = {{0x0000, 0xFFFE}}};
  Fonts fonts(big, big);
  const std::string old_font = fonts.before;
  const std::string merged = fonts.merged(0x8000, 0x80FF, big.areas);
  int killed = 0;
  for (int i = 0; i < 24; ++i) {
    fixture::write_file(fonts.dir / "2.FNT", old_font);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, 1) < 0 || chdir(fonts.dir.path().c_str()) != 0)
        _exit(127);
      execl(VINDREL_PATH, "vindrel", "1.FNT", "2.FNT", "8000-80FF", nullptr);
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    usleep(static_cast<useconds_t>(i * 1500));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    if (WIFSIGNALED(status)) ++killed;
    std::string now = fonts.second();
    EXPECT_TRUE(now == old_font || now == merged) << "killed after " << i * 1.5 << " ms";
  }
  std::cout << "[          ] " << killed << " of 24 runs killed before their end\n";
}

TEST(Faults, DataOnDiskBeforeRename) {
  // strace shows the order of the calls that matter.
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace here";
  Fonts fonts(WIDE, DOUBLE);
  std::string command = "cd '" + fonts.dir.path().string() + "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o trace" +
                        " -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 " +
                        VINDREL_PATH + " 1.FNT 2.FNT 8141 >/dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  std::string trace = fixture::read_file(fonts.dir / "trace");
  std::size_t open = trace.find(WORK), sync = trace.find("fsync("),
              rename = trace.find("rename");
  ASSERT_NE(std::string::npos, open) << trace;
  ASSERT_NE(std::string::npos, sync) << trace;
  ASSERT_NE(std::string::npos, rename) << trace;
  EXPECT_LT(open, sync);
  EXPECT_LT(sync, rename);
}

TEST(Faults, PermissionsKept) {
  for (fs::perms mode : {fs::perms(0640), fs::perms(0444), fs::perms(0755)}) {
    Fonts fonts(WIDE, DOUBLE);
    fs::permissions(fonts.dir / "2.FNT", mode);
    Result r = fonts.run("8141");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(mode, fs::status(fonts.dir / "2.FNT").permissions());
  }
}

TEST(Faults, CrossDeviceReplaceKeepsPermissionsAndLeavesNothing) {
  FontsAndTmpfs run(WIDE, DOUBLE, "size=1m");
  if (!run.cwd.ok) GTEST_SKIP() << "cannot mount a tmpfs here";
  fs::permissions(run.fonts.dir / "2.FNT", fs::perms(0604));
  Result r = run.run("8141");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(fixture::same_bytes(run.fonts.merged(0x8141, 0x8141, DOUBLE.areas),
                                  run.fonts.second()));
  EXPECT_EQ(fs::perms(0604), fs::status(run.fonts.dir / "2.FNT").permissions());
  EXPECT_FALSE(fs::exists(run.cwd.path / WORK));
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(run.fonts.dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"1.FNT", "2.FNT", "cwd"}), names);
}

}  // namespace
