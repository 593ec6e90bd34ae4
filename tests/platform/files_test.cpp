#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

namespace fs = std::filesystem;

// How far the C library has read the stream's file ahead of the stream: the
// size of its buffer, for a first read of a file larger than that.
long read_ahead(std::FILE* file) { return static_cast<long>(lseek(fileno(file), 0, SEEK_CUR)); }

// Fonts larger than a stream buffer (120 KiB), each of other glyphs.
struct LargeFonts {
  explicit LargeFonts(int count) {
    fixture::Font font{.x_size = 16, .type = 1, .areas = {{0x8140, 0x8FFF}}};
    for (int i = 0; i < count; ++i) {
      bytes.push_back(fixture::font_bytes(font, i + 1));
      paths.push_back((dir / ("F" + std::to_string(i) + ".FNT")).string());
      fixture::write_file(paths.back(), bytes.back());
    }
  }
  fixture::TempDir dir;
  std::vector<std::string> bytes, paths;
};

TEST(StreamBuffers, EveryStreamHasOneOfItsOwn) {
  static_assert(STREAM_BUFFER_SIZE == 1 << 16);
  constexpr int N = STREAM_BUFFER_COUNT + 1;
  LargeFonts fonts(N);
  ASSERT_GT(fonts.bytes[0].size(), 3 * STREAM_BUFFER_SIZE / 2);
  std::vector<std::FILE*> files;
  for (const std::string& path : fonts.paths) {
    files.push_back(open_font(path.c_str()));
    ASSERT_NE(nullptr, files.back()) << path;
  }
  // The pool's streams read a whole buffer ahead; the one past them has the
  // C library's smaller buffer.
  for (int i = 0; i < N; ++i) {
    ASSERT_EQ(static_cast<unsigned char>(fonts.bytes[i][0]), std::fgetc(files[i]));
    if (i < STREAM_BUFFER_COUNT)
      EXPECT_EQ(static_cast<long>(STREAM_BUFFER_SIZE), read_ahead(files[i])) << i;
    else
      EXPECT_LT(read_ahead(files[i]), static_cast<long>(STREAM_BUFFER_SIZE)) << i;
  }
  // Read in turns, a piece at a time, each stream gives its own file.
  std::vector<std::string> read(N);
  for (int i = 0; i < N; ++i) read[i] = fonts.bytes[i].substr(0, 1);
  for (bool more = true; more;) {
    more = false;
    for (int i = 0; i < N; ++i) {
      char piece[5000];
      std::size_t n = std::fread(piece, 1, sizeof piece, files[i]);
      read[i].append(piece, n);
      more = more || n > 0;
    }
  }
  for (int i = 0; i < N; ++i) {
    EXPECT_TRUE(fixture::same_bytes(fonts.bytes[i], read[i])) << i;
    EXPECT_EQ(0, close_file(files[i]));
  }
}

TEST(StreamBuffers, CloseFileGivesTheBufferBack) {
  LargeFonts fonts(STREAM_BUFFER_COUNT + 1);
  for (int round = 0; round < 3 * STREAM_BUFFER_COUNT; ++round) {
    std::FILE* file = open_font(fonts.paths[0].c_str());
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0, close_file(file));
  }
  std::vector<std::FILE*> files;
  for (const std::string& path : fonts.paths) files.push_back(open_font(path.c_str()));
  for (std::FILE* file : files) ASSERT_NE(nullptr, file);
  // Closing the stream without a buffer of the pool gives none back: the
  // next stream also goes without.
  EXPECT_EQ(0, close_file(files.back()));
  files.back() = open_font(fonts.paths.back().c_str());
  ASSERT_NE(nullptr, files.back());
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_NE(EOF, std::fgetc(files[i]));
    if (i < STREAM_BUFFER_COUNT)
      EXPECT_EQ(static_cast<long>(STREAM_BUFFER_SIZE), read_ahead(files[i])) << i;
    else
      EXPECT_LT(read_ahead(files[i]), static_cast<long>(STREAM_BUFFER_SIZE)) << i;
  }
  for (std::FILE* file : files) EXPECT_EQ(0, close_file(file));
}

TEST(LastSystemError, TheFailedCallsReason) {
  fixture::TempDir dir;
  EXPECT_EQ(nullptr, open_font((dir / "missing").c_str()));
  EXPECT_EQ("No such file or directory", last_system_error());
  fixture::write_file(dir / "taken", "");
  EXPECT_EQ(nullptr, create_new_file((dir / "taken").c_str()));
  EXPECT_EQ("File exists", last_system_error());
  // The signal set-up around the creation keeps the creation's reason; a
  // path too long to arm the removal for is refused with its own.
  EXPECT_EQ(nullptr, create_removed_on_signal((dir / "taken").c_str()));
  EXPECT_EQ("File exists", last_system_error());
  EXPECT_EQ(nullptr, create_removed_on_signal((dir / std::string(5000, 'x')).c_str()));
  EXPECT_EQ("File name too long", last_system_error());
}

// Runs `steps` in a child whose SIGTERM is at its default; returns the
// signal that ended it (0: it exited, with `status`).
int signal_ending(const std::function<void()>& steps, int& status) {
  pid_t child = fork();
  if (child == 0) {
    ::signal(SIGTERM, SIG_DFL);
    steps();
    _exit(0);
  }
  int wstatus = 0;
  if (child < 0 || waitpid(child, &wstatus, 0) != child) return -1;
  status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
}

TEST(SignalRemoval, EveryArmedFileUpToTheLimit) {
  // As many files as a pair and its copy need are armed at once, and a
  // signal removes them all; one more is refused, having made nothing.
  fixture::TempDir dir;
  int status = 0;
  int signal_number = signal_ending(
      [&] {
        for (int i = 0; i < SIGNAL_REMOVED_FILES; ++i) {
          std::FILE* file = create_removed_on_signal((dir / ("armed" + std::to_string(i))).c_str());
          if (file == nullptr) _exit(1);
          close_file(file);
        }
        if (create_removed_on_signal((dir / "past").c_str()) != nullptr) _exit(2);
        if (last_system_error() != std::strerror(EMFILE)) _exit(3);
        raise(SIGTERM);
        _exit(4);
      },
      status);
  EXPECT_EQ(SIGTERM, signal_number) << "exit status " << status;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(SignalRemoval, HeldSignalsComeWhenTheStepsBetweenAreDone) {
  // A signal that comes while signals are held waits for the rename of the
  // armed file and its disarming, then ends the process, the file in place.
  fixture::TempDir dir;
  int status = 0;
  int signal_number = signal_ending(
      [&] {
        std::FILE* file = create_removed_on_signal((dir / "new").c_str());
        if (file == nullptr) _exit(1);
        close_file(file);
        hold_ending_signals();
        raise(SIGTERM);
        if (rename_over((dir / "new").c_str(), (dir / "placed").c_str()) != RenameResult::DONE)
          _exit(2);
        disarm_signal_removal();
        resume_ending_signals();
        _exit(3);
      },
      status);
  EXPECT_EQ(SIGTERM, signal_number) << "exit status " << status;
  EXPECT_EQ(std::vector<std::string>{"placed"}, [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }());
}

}  // namespace
