// Times whole runs of vindrel on a small font and on the largest font the
// format allows in practice (32 x 32 dots, 65535 glyphs, 8 MiB), against
// copying the same bytes with dd conv=fsync, and reports the merge's peak
// memory. Every figure is the median of several runs of whole processes.
//
//   vindrel_bench VINDREL [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "font_builder.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: bench/bench.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

namespace fs = std::filesystem;

using builder::Font;

struct Sample {
  double ms;
  long max_rss_kib;
};

// Runs a command in `dir` with its output discarded.
Sample run(const fs::path& dir, const std::vector<std::string>& args) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(127);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s\n", args[0].c_str());
    std::exit(1);
  }
  double ms = std::chrono::duration<double, std::milli>(
                  std::chrono::steady_clock::now() - start).count();
  return {ms, usage.ru_maxrss};
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  std::uintmax_t bytes;
  double merge_ms, copy_ms;
  long merge_kib, copy_kib;
};

Figures measure(const fs::path& dir, const std::string& vindrel, const Font& font,
                const std::string& code, int runs) {
  fs::create_directories(dir);
  builder::write_file(dir / "1.FNT", builder::font_bytes(font, 1));
  builder::write_file(dir / "2.FNT", builder::font_bytes(font, 2));
  std::vector<double> merge_ms, copy_ms;
  std::vector<long> merge_kib, copy_kib;
  for (int i = 0; i < runs; ++i) {
    // Each merge rewrites 2.FNT with the same bytes as the one before.
    Sample merge = run(dir, {vindrel, "1.FNT", "2.FNT", code});
    Sample copy = run(dir, {"dd", "if=2.FNT", "of=copy.FNT", "bs=1M", "conv=fsync",
                            "status=none"});
    merge_ms.push_back(merge.ms);
    merge_kib.push_back(merge.max_rss_kib);
    copy_ms.push_back(copy.ms);
    copy_kib.push_back(copy.max_rss_kib);
  }
  return {fs::file_size(dir / "2.FNT"), median(merge_ms), median(copy_ms),
          median(merge_kib), median(copy_kib)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vindrel_bench VINDREL [RUNS]\n");
    return 2;
  }
  std::string vindrel = fs::absolute(argv[1]).string();
  int runs = argc > 2 ? std::atoi(argv[2]) : 9;
  fs::path dir = fs::current_path() / "bench-fonts";

  Figures small = measure(dir / "small", vindrel, Font{.name = "BENCH"}, "41-5A", runs);
  Figures large = measure(dir / "large", vindrel,
                          Font{.name = "BENCH", .x_size = 32, .y_size = 32, .type = 1,
                               .areas = {{0x0000, 0xFFFE}}},
                          "8000-80FF", runs);

  std::printf("vindrel benchmark, medians of %d runs of whole processes\n\n", runs);
  std::printf("%-34s %14s %14s\n", "", "small", "large");
  std::printf("%-34s %14s %14s\n", "font", "8x16, 256", "32x32, 65535");
  std::printf("%-34s %14ju %14ju\n", "bytes", small.bytes, large.bytes);
  std::printf("%-34s %14.2f %14.2f\n", "merge (ms)", small.merge_ms, large.merge_ms);
  std::printf("%-34s %14.2f %14.2f\n", "dd conv=fsync of the same (ms)", small.copy_ms,
              large.copy_ms);
  std::printf("%-34s %14.2f %14.2f\n", "ratio merge / dd", small.merge_ms / small.copy_ms,
              large.merge_ms / large.copy_ms);
  std::printf("%-34s %14ld %14ld\n", "merge peak memory (KiB)", small.merge_kib,
              large.merge_kib);
  std::printf("%-34s %14ld %14ld\n", "dd peak memory (KiB)", small.copy_kib,
              large.copy_kib);
  std::printf("\ngoal: ratio at most 1.5; merge memory the same for both fonts\n");
  return 0;
}
