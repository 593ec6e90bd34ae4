// vindrel-conv's output under hostile surroundings, as the merge's faults
// tests try the merge: what stands at OUTPUT, a closed standard output, a
// merge into the same font at the same time, and signals while the output
// is written. Whatever happens, OUTPUT is its old self or the whole new
// font, and nothing is left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "conv_tool.h"
#include "neighbour.h"
#include "outline_builder.h"

namespace {

using namespace run_tool;
using namespace conv_tool;

const Font HALF{.name = "HALF"};

TEST(ConvOutput, OnlyARegularFileOrANewNameIsReplaced) {
  // A device or FIFO at OUTPUT, directly or through a link, and a folder
  // are refused with one line and left as they were; a dangling link's
  // target is made, a link to a file replaces that file, and the links stay.
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> plant;
    const char* refusal;  // nullptr: the conversion is written
    const char* written;  // where the font must land
  } cases[] = {
      {"a link to a character device",
       [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / "OUT.FNT"); },
       "not a regular file", nullptr},
      {"a FIFO", [](const fs::path& dir) { ASSERT_EQ(0, mkfifo((dir / "OUT.FNT").c_str(), 0600)); },
       "not a regular file", nullptr},
      {"a link to a FIFO",
       [](const fs::path& dir) {
         ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0600));
         fs::create_symlink("fifo", dir / "OUT.FNT");
       },
       "not a regular file", nullptr},
      {"a folder", [](const fs::path& dir) { fs::create_directory(dir / "OUT.FNT"); },
       "a folder, not a regular file", nullptr},
      {"a dangling link",
       [](const fs::path& dir) {
         fs::create_directory(dir / "store");
         fs::create_symlink("store/made.fnt", dir / "OUT.FNT");
       },
       nullptr, "store/made.fnt"},
      {"a link to a link to a file",
       [](const fs::path& dir) {
         fixture::write_file(dir / "real.fnt", "old font");
         fs::create_symlink("real.fnt", dir / "middle");
         fs::create_symlink("middle", dir / "OUT.FNT");
       },
       nullptr, "real.fnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(HALF, 3));
    c.plant(dir.path());
    std::vector<std::string> before = names_in(dir.path());
    struct stat planted {};
    ASSERT_EQ(0, lstat((dir / "OUT.FNT").c_str(), &planted));
    Result r = conv(dir.path(), {"IN.FNT", "OUT.FNT"});
    EXPECT_EQ(before, names_in(dir.path()));
    struct stat after {};
    ASSERT_EQ(0, lstat((dir / "OUT.FNT").c_str(), &after));
    EXPECT_EQ(planted.st_ino, after.st_ino) << "OUTPUT itself stays what it was";
    if (c.refusal != nullptr) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ("vindrel-conv: OUT.FNT: " + std::string(c.refusal) + "\n", r.err);
      struct stat null {};
      ASSERT_EQ(0, stat("/dev/null", &null));
      EXPECT_TRUE(S_ISCHR(null.st_mode));
    } else {
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(HALF, 3),
                                      fixture::read_file(dir / c.written)));
      for (const std::string& name : names_in(fs::path(dir / c.written).parent_path()))
        EXPECT_EQ(std::string::npos, name.find("$t$")) << name;
    }
  }
}

TEST(ConvOutput, ClosedStandardOutputIsAFailure) {
  TempDir dir;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(HALF, 3));
  Launch how = conv_launch();
  how.out = Launch::CLOSED;
  Child child = start_in(dir.path(), {"IN.FNT", "-"}, how);
  Result r = finish(child);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: standard output: write error: it is closed\n", r.err);
}

TEST(ConvOutput, WaitsForAMergeIntoTheSameFont) {
  // A merge slowed at its syncs holds the lock of its second font; a
  // conversion into that font started meanwhile waits, so it lands after
  // the merge and both stay whole in their turn: the font ends as the
  // conversion made it.
  if (!have_command("strace")) {
    ADD_FAILURE() << "strace is not installed";
    return;
  }
  TempDir dir;
  Font full{.name = "FULL", .x_size = 16, .type = 1, .areas = {{0x8140, 0x817E}}};
  fixture::write_file(dir / "1.FNT", fixture::font_bytes(full, 1));
  fixture::write_file(dir / "2.FNT", fixture::font_bytes(full, 2));
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(full, 3));
  std::string command = "cd '" + dir.path().string() +
                        "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null "
                        "-e trace=fsync -e inject=fsync:delay_enter=1500000 " +
                        VINDREL_PATH + " 1.FNT 2.FNT 8141 >/dev/null";
  Child merge;
  merge.pid = fork();
  if (merge.pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once the work file is there, the merge holds its lock.
  for (int polls = 0; polls < 20000 && !fs::exists(dir / WORK); ++polls) usleep(500);
  ASSERT_TRUE(fs::exists(dir / WORK));
  Result converted = conv(dir.path(), {"IN.FNT", "2.FNT"});
  int status = 0;
  ASSERT_EQ(merge.pid, waitpid(merge.pid, &status, 0));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(0, converted.status) << converted.err;
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(full, 3), fixture::read_file(dir / "2.FNT")));
  EXPECT_EQ((std::vector<std::string>{"1.FNT", "2.FNT", "IN.FNT"}), names_in(dir.path()));
}

TEST(ConvOutput, EndingSignalsRemoveTheNewFile) {
  // Each signal that ends a run and can be caught, sent as soon as the new
  // file beside OUTPUT appears: the run ends as the signal ends it, OUTPUT
  // is its old self, and nothing is left beside it.
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1, .areas = {{0x0000, 0xFFFE}}};
  TempDir dir;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(big, 5));
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(strsignal(sig));
    int during_write = 0;
    for (int attempt = 0; attempt < 10 && during_write == 0; ++attempt) {
      fixture::write_file(dir / "OUT.c", "old output");
      Child child = start_in(dir.path(), {"IN.FNT", "OUT.c"}, conv_launch());
      bool seen = false;
      while (!seen && waitpid(child.pid, nullptr, WNOHANG) == 0)
        for (const std::string& name : names_in(dir.path()))
          if (name.find("$t$") != std::string::npos) seen = true;
      if (seen) kill(child.pid, sig);
      int signal = 0;
      finish(child, &signal);
      if (seen && signal == sig) ++during_write;
      EXPECT_EQ((std::vector<std::string>{"IN.FNT", "OUT.c"}), names_in(dir.path()));
      std::string now = fixture::read_file(dir / "OUT.c");
      EXPECT_TRUE(now == "old output" || now.size() > 1000000);
    }
    EXPECT_GT(during_write, 0) << "no signal came while the output was written";
  }
}

TEST(ConvOutput, KeepsTheAclAndAttributesOfTheFileItReplaces) {
  TempDir dir;
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(HALF, 3));
  fixture::write_file(dir / "OUT.FNT", "old output");
  fs::permissions(dir / "OUT.FNT", fs::perms(0640));
  ASSERT_TRUE(give_acl_and_attribute(dir / "OUT.FNT")) << "setfacl (package acl) or user attributes";
  const std::string acl = acl_of(dir / "OUT.FNT");
  Result r = conv(dir.path(), {"IN.FNT", "OUT.FNT"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(HALF, 3), fixture::read_file(dir / "OUT.FNT")));
  EXPECT_EQ(acl, acl_of(dir / "OUT.FNT"));
  EXPECT_EQ("kept", test_attribute_of(dir / "OUT.FNT"));
}

// A shared folder as /tmp is (mode 1777, root's when the tests run as
// root), a folder only its owner may enter with the file a planted link
// aims at, and the conversion's input.
struct SharedFolder {
  SharedFolder() {
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms(01777));
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(dir / "private");
    fs::permissions(dir / "private", fs::perms(0700));
    fixture::write_file(dir / "private" / "victim", "precious");
    fixture::write_file(dir / "IN.FNT", fixture::font_bytes(HALF, 3));
  }
  // A link at `at` to `to`, made by NOBODY (given to it).
  void plant(const fs::path& to, const fs::path& at) {
    fs::create_symlink(to, at);
    ASSERT_EQ(0, lchown(at.c_str(), NOBODY, NOBODY));
  }
  TempDir dir;
};

TEST(ConvOutput, LinksOfAnotherUserInASharedFolderAreRefused) {
  // NOBODY plants OUTPUT in a shared folder as a link to a file of root's
  // that NOBODY cannot reach: for every kind of output, directly or as
  // either file of a pair, and as the second link of a chain, the run is
  // refused with one line and the file stays as it was. The system refuses
  // to follow such a link itself (fs.protected_symlinks); the tools, which
  // follow links themselves, refuse it so too, even where that is off.
  if (!as_root()) GTEST_SKIP() << "another user's link can be planted only by root";
  const std::string REFUSED =
      ": a link of another user in a shared folder (mode 1777): refused, as the system refuses "
      "to follow it\n";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* output;  // in the shared folder
    const char* planted; // the name of the link of NOBODY's
    bool chain = false;  // OUTPUT is root's own link to the planted one
  } cases[] = {
      {"a FONTX2 font", {}, "out.fnt", "out.fnt"},
      {"a BDF font", {}, "out.bdf", "out.bdf"},
      {"a yaff font", {}, "out.yaff", "out.yaff"},
      {"a glyph sheet", {}, "out.png", "out.png"},
      {"C source", {}, "out.c", "out.c"},
      {"a map", {"--map"}, "out.map", "out.map"},
      {"the .c of a pair", {"--header"}, "out.c", "out.c"},
      {"the .h of a pair", {"--header"}, "out.c", "out.h"},
      {"the second link of a chain", {}, "out.fnt", "middle", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedFolder shared;
    fs::path victim = shared.dir / "private" / "victim";
    shared.plant(victim, shared.dir / "shared" / c.planted);
    ASSERT_FALSE(HasFatalFailure());
    if (c.chain) fs::create_symlink("middle", shared.dir / "shared" / c.output);
    std::vector<std::string> args = c.options;
    args.push_back("IN.FNT");
    args.push_back(std::string("shared/") + c.output);
    std::vector<std::string> before = names_in(shared.dir / "shared");
    Result r = conv(shared.dir.path(), args);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vindrel-conv: shared/" + std::string(c.chain ? c.output : c.planted) + REFUSED,
              r.err);
    EXPECT_EQ("precious", fixture::read_file(victim));
    EXPECT_EQ(std::vector<std::string>{"victim"}, names_in(shared.dir / "private"));
    EXPECT_EQ(before, names_in(shared.dir / "shared"));
  }
}

TEST(ConvOutput, LinksTheSystemFollowsAreFollowed) {
  // The links the system's rule lets a user follow are followed as before:
  // the user's own in a shared folder, one of the shared folder's owner,
  // and another user's in a folder that is not shared so.
  if (!as_root()) GTEST_SKIP() << "another user's link can be planted only by root";
  struct Case {
    const char* what;
    fs::perms folder_mode;
    int folder_owner, link_owner;
  } cases[] = {
      {"the user's own link in a shared folder", fs::perms(01777), 0, 0},
      {"a link of the shared folder's owner", fs::perms(01777), NOBODY, NOBODY},
      {"another user's link in a folder of mode 0777", fs::perms(0777), 0, NOBODY},
      {"another user's link in a sticky folder only its owner writes", fs::perms(01755), 0,
       NOBODY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedFolder shared;
    fs::path folder = shared.dir / "shared";
    ASSERT_EQ(0, chown(folder.c_str(), c.folder_owner, c.folder_owner));
    fs::permissions(folder, c.folder_mode);
    fs::create_symlink(shared.dir / "private" / "victim", folder / "out.fnt");
    ASSERT_EQ(0, lchown((folder / "out.fnt").c_str(), c.link_owner, c.link_owner));
    Result r = conv(shared.dir.path(), {"IN.FNT", "shared/out.fnt"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(HALF, 3),
                                    fixture::read_file(shared.dir / "private" / "victim")));
    EXPECT_TRUE(fs::is_symlink(folder / "out.fnt"));
  }
}

// vindrel-conv with the fault library's clock, which runs 100 times as
// fast: the bound of a lock wait comes in 0.6 s.
Launch fast_clock_launch() { return neighbour::with_fast_clock(conv_launch()); }

TEST(ConvOutput, ALockHeldByAReaderIsWaitedForAWhile) {
  // A user who may only read OUTPUT (mode 644) or its folder holds its lock
  // (flock needs no more than a descriptor open for reading). The run says
  // that it waits, and gives up at its bound with one line more, OUTPUT as
  // it was; a lock released meanwhile is taken and the run completes.
  const std::string NOTE = "vindrel-conv: waiting for another run to finish with ";
  const std::string GIVEN_UP = ": another run has held its lock for 60 s: given up\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* locked;  // the name the reader locks, "." for the folder
    std::string err;     // at the bound
  } cases[] = {
      {"a font", {"IN.FNT", "OUT.FNT"}, "OUT.FNT", NOTE + "OUT.FNT\nvindrel-conv: OUT.FNT" + GIVEN_UP},
      {"the old .c of a pair", {"--header", "IN.FNT", "OUT.c"}, "OUT.c",
       NOTE + "OUT.c\nvindrel-conv: OUT.c" + GIVEN_UP},
      {"the folder of a pair made anew", {"--header", "IN.FNT", "NEW.c"}, ".",
       NOTE + "NEW.h and NEW.c\nvindrel-conv: NEW.h" + GIVEN_UP},
  };
  for (bool released : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (released ? ", released" : ", held"));
      TempDir dir;
      fs::permissions(dir.path(), fs::perms(0755));
      fixture::write_file(dir / "IN.FNT", fixture::font_bytes(HALF, 3));
      for (const char* name : {"OUT.FNT", "OUT.c", "OUT.h"}) {
        fixture::write_file(dir / name, "old output");
        fs::permissions(dir / name, fs::perms(0644));
      }
      std::vector<std::string> before = names_in(dir.path());
      neighbour::ReaderHoldingALock reader(dir / c.locked);
      ASSERT_TRUE(reader.held());
      Child child = start_in(dir.path(), c.args, released ? conv_launch() : fast_clock_launch());
      if (released) {
        // Once the run says it waits, the reader lets go.
        for (int polls = 0; polls < 3000; ++polls) {
          std::ifstream err(*child.capture / "stderr");
          std::string line;
          if (std::getline(err, line) && line.starts_with(NOTE)) break;
          usleep(10000);
        }
        reader.release();
      }
      Result r = neighbour::finish_within(child, 30);
      if (released) {
        EXPECT_EQ(0, r.status) << r.err;
        // The note, then the summary of the conversion.
        EXPECT_TRUE(r.err.starts_with(c.err.substr(0, c.err.find('\n') + 1))) << r.err;
        EXPECT_EQ(2, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
        std::string output = c.args.back();
        EXPECT_NE("old output", fixture::read_file(dir / output));
      } else {
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(c.err, r.err);
        for (const char* name : {"OUT.FNT", "OUT.c", "OUT.h"})
          EXPECT_EQ("old output", fixture::read_file(dir / name)) << name;
        EXPECT_EQ(before, names_in(dir.path()));
      }
    }
  }
}

TEST(ConvOutput, PairsWrittenAtOnceIntoNewNamesStayPairs) {
  // Many first-time --header runs into one pair of names, each of a symbol
  // of its own, their renames slowed by the fault library so that they
  // overlap: whichever lands last, the .c and the .h are of one run.
  constexpr int RUNS = 12;
  Launch how = conv_launch();
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  how.env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "VINDREL_RENAME_DELAY_MS=40",
             "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"};
  TempDir dir;
  Font big{.name = "BIG", .x_size = 32, .y_size = 32, .type = 1, .areas = {{0x1000, 0x17FF}}};
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(big, 3));
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::error_code ignored;
    fs::remove(dir / "g.c", ignored);
    fs::remove(dir / "g.h", ignored);
    std::vector<Child> children;
    for (int i = 0; i < RUNS; ++i)
      children.push_back(start_in(
          dir.path(), {"--header", "--symbol", "run_" + std::to_string(i), "IN.FNT", "g.c"},
          how));
    for (Child& child : children) {
      Result r = finish(child);
      EXPECT_EQ(0, r.status) << r.err;
    }
    std::string c_file = fixture::read_file(dir / "g.c"), h_file = fixture::read_file(dir / "g.h");
    EXPECT_NE(std::string::npos, c_file.find("#include \"g.h\""));
    int in_c = -1, in_h = -1, named = 0;
    for (int i = 0; i < RUNS; ++i) {
      std::string symbol = "run_" + std::to_string(i) + "[";
      if (c_file.find(symbol) != std::string::npos) in_c = i, ++named;
      if (h_file.find(symbol) != std::string::npos) in_h = i, ++named;
    }
    EXPECT_EQ(2, named);
    EXPECT_NE(-1, in_c);
    EXPECT_EQ(in_c, in_h) << "g.c of run " << in_c << ", g.h of run " << in_h;
    EXPECT_EQ((std::vector<std::string>{"IN.FNT", "g.c", "g.h"}), names_in(dir.path()));
  }
}

TEST(ConvOutput, NamesOfNewFilesCannotBeTakenInAdvance) {
  // NOBODY fills a folder both may write with the names a run's new file
  // could be given, were they told by its process number: those of the next
  // thousand processes and many more alike. Conversions, alone and in
  // pairs, still succeed and leave nothing of theirs.
  TempDir dir;
  fs::permissions(dir.path(), fs::perms(01777));
  fixture::write_file(dir / "IN.FNT", fixture::font_bytes(HALF, 3));
  long last = 0;
  {
    std::ifstream pid_file("/proc/sys/kernel/ns_last_pid");
    pid_file >> last;
  }
  ASSERT_GT(last, 0);
  std::vector<std::string> squatted;
  for (long pid = last + 1; pid <= last + 1000; ++pid) {
    std::string stem = "~vindrel-conv." + std::to_string(pid);
    squatted.push_back(stem + ".$t$");
    for (int n = 1; n <= 9; ++n) squatted.push_back(stem + "-" + std::to_string(n) + ".$t$");
    squatted.push_back(stem + "-00000000.$t$");
  }
  for (const std::string& name : squatted) {
    int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    if (as_root()) {
      ASSERT_EQ(0, fchown(fd, NOBODY, NOBODY));
    }
    close(fd);
  }
  std::size_t planted = names_in(dir.path()).size();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"IN.FNT", "OUT.FNT"}, {"IN.FNT", "OUT.FNT"},
        {"--header", "IN.FNT", "OUT.c"}, {"IN.FNT", "OUT.bdf"}}) {
    Result r = conv(dir.path(), args);
    EXPECT_EQ(0, r.status) << r.err;
  }
  EXPECT_TRUE(fixture::same_bytes(fixture::font_bytes(HALF, 3), fixture::read_file(dir / "OUT.FNT")));
  EXPECT_EQ(planted + 4, names_in(dir.path()).size()) << "OUT.FNT, OUT.c, OUT.h, OUT.bdf";
}

// Whether this build runs under AddressSanitizer, whose shadow memory no
// address space limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

TEST(ConvHostileInputs, WorkAndMemoryStayBounded) {
  // Small inputs that claim much: a 500-byte TrueType font whose one glyph
  // is 30000 units at 16 units an em (a bitmap of 30000 x 30000 dots), a
  // gzipped PCF padded with 64 MiB of zeros, a 3 GB sparse file, a gzipped
  // BDF that inflates to 200 MiB, and 13,000 code ranges. Under an address space of 512 MiB each run ends within
  // seconds, 0 or 1 with one line, and leaves nothing but its output.
  TempDir dir;
  builder::OutlineFont huge;
  huge.units_per_em = 16;
  huge.ascender = huge.typo_ascender = 14;
  huge.descender = huge.typo_descender = -2;
  huge.glyphs = {{0x41, 8, {{-15000, -15000, 15000, 15000}}}};
  fixture::write_file(dir / "huge.ttf", builder::ttf_bytes(huge));
  ASSERT_TRUE(have_command("bdftopcf")) << "xfonts-utils is not installed";
  fixture::write_file(dir / "small.bdf",
                      "STARTFONT 2.1\nFONT small\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
                      "STARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
                      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\n"
                      "ENDCHAR\nENDFONT\n");
  ASSERT_EQ(0, std::system(("cd '" + dir.path().string() +
                            "' && bdftopcf -o padded.pcf small.bdf && head -c 67108864 /dev/zero "
                            ">> padded.pcf && gzip -9 padded.pcf && cp small.bdf bomb.bdf && "
                            "head -c 209715200 /dev/zero >> bomb.bdf && gzip -1 bomb.bdf")
                               .c_str()));
  {
    std::FILE* sparse = std::fopen((dir / "sparse.bin").c_str(), "wb");
    ASSERT_NE(nullptr, sparse);
    ASSERT_EQ(0, ftruncate(fileno(sparse), 3LL << 30));
    std::fclose(sparse);
  }
  std::string codes;
  for (int i = 0; i < 13000; ++i) codes += (i ? "," : "") + [&] {
    char code[8];
    std::snprintf(code, sizeof code, "%04X", 0x1000 + 2 * i);
    return std::string(code);
  }();
  Font wide{.name = "WIDE", .x_size = 8, .y_size = 8, .type = 1, .areas = {{0x1000, 0x8000}}};
  fixture::write_file(dir / "wide.fnt", fixture::font_bytes(wide, 2));
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"a glyph of 30000 x 30000 dots", {"--size", "16", "--type", "single", "huge.ttf", "OUT.FNT"}},
      {"a PCF padded with zeros, gzipped", {"--type", "single", "padded.pcf.gz", "OUT.FNT"}},
      {"3 GB that are no font", {"sparse.bin", "OUT.FNT"}},
      {"200 MiB of zeros gzipped", {"bomb.bdf.gz", "OUT.FNT"}},
      {"13,000 code ranges", {"--codes", codes, "wide.fnt", "OUT.FNT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    fs::remove(dir / "OUT.FNT", ignored);
    std::vector<std::string> before = names_in(dir.path());
    Launch how = conv_launch();
    if (!UNDER_ASAN) how.memory_limit = 512L << 20;
    auto start = std::chrono::steady_clock::now();
    Child child = start_in(dir.path(), c.args, how);
    Result r = finish(child);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
    EXPECT_LT(seconds, UNDER_ASAN ? 60 : 10);
    if (r.status == 1) {
      EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    }
    std::vector<std::string> after = names_in(dir.path());
    auto output = std::find(after.begin(), after.end(), "OUT.FNT");
    EXPECT_EQ(r.status == 0, output != after.end());
    if (output != after.end()) after.erase(output);
    EXPECT_EQ(before, after);
  }
}

TEST(ConvInput, ABitmapFontOfNoSizeIsNotCalledAnOutlineFont) {
  TempDir dir;
  fixture::write_file(dir / "neg.bdf",
                      "STARTFONT 2.1\nFONT neg\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
                      "STARTPROPERTIES 4\nFONT_ASCENT -9\nFONT_DESCENT 0\nCHARSET_REGISTRY \"ISO10646\"\n"
                      "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                      "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n");
  Result r = conv(dir.path(), {"neg.bdf", "OUT.FNT"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("vindrel-conv: neg.bdf: a bitmap font of no size (its line is -9 rows, its widest glyph "
            "8 dots); give --size WxH\n",
            r.err);
  EXPECT_EQ(0, conv(dir.path(), {"--size", "8", "neg.bdf", "OUT.FNT"}).status);
}

}  // namespace
