// The goal of cost every reader keeps: a run's peak memory is at most four
// times the larger of its input (as read, a gzipped file's once inflated)
// and its output, plus 64 MiB, and an input under 10 MB takes under 10 s.
// Each reader is run on a large input of its own and on the hostile inputs
// that once cost what they claimed, not what they held; its peak resident
// memory and its processor time are the kernel's count for the child
// (wait4), not a clock's, so that a loaded machine does not fail it. The
// inputs are made here and written out before the runs, so that the test's
// own memory, which a child starts with, stays small.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdint>

#include "conv_tool.h"
#include "console_builder.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/e2e/conv/reader_cost_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

using namespace run_tool;
using namespace conv_tool;

// AddressSanitizer's shadow memory is no memory the tool keeps, and its
// checks slow every run down.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr double MAX_SECONDS = UNDER_ASAN ? 30 : 10;

// A double-byte font of every Shift-JIS double-byte code, 16 x 16: 15,792
// glyphs.
Font sjis_font() {
  Font font{.name = "ALLSJIS", .x_size = 16, .y_size = 16, .type = 1};
  for (int lead = 0x81; lead <= 0xEA; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    const auto first = static_cast<std::uint16_t>(lead << 8);
    font.areas.emplace_back(first | 0x40, first | 0x7E);
    font.areas.emplace_back(first | 0x80, first | 0xFC);
  }
  return font;
}

struct Cost {
  std::uint64_t peak = 0;  // bytes resident at the most
  double seconds = 0;      // of the processor, the tool's own and the system's for it
};

// Runs vindrel-conv in `dir` with `args`, and what it cost.
Result conv_costed(const path& dir, const std::vector<std::string>& args, Cost& cost) {
  Child child = start_in(dir, args, conv_launch());
  struct rusage usage{};
  Result r = finish(child, nullptr, &usage);
  cost.peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  cost.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return r;
}

TEST(ReaderCost, EveryReaderKeepsToTheGoal) {
  if (!have(SPLEEN_PCF) || !have(IPA_GOTHIC))
    GTEST_SKIP() << "fonts-spleen and fonts-ipafont-gothic are not installed";
  const char* unifont = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
  if (!have(unifont)) GTEST_SKIP() << "xfonts-unifont is not installed";
  TempDir dir;
  struct Case {
    const char* what;
    std::string input, output;
    std::uint64_t read = 0;  // the input's bytes as read
    std::vector<std::string> options;
    bool converts = true;
  };
  std::vector<Case> cases;
  auto add = [&](Case c, const std::string& bytes, std::uint64_t inflated = 0) {
    fixture::write_file(dir / c.input, bytes);
    c.read = inflated > 0 ? inflated : bytes.size();
    cases.push_back(std::move(c));
  };
  // The readers, each on a font of its own or of the FONTX2 one converted.
  add({"FONTX2", "all.fnt", "all.bdf"}, fixture::cell_font_bytes(sjis_font(), 3));
  for (const char* made : {"all.yaff", "all.png", "made.bdf"})
    ASSERT_EQ(0, conv(dir.path(), {"all.fnt", made}).status) << made;
  for (const char* made : {"all.yaff", "all.png", "made.bdf"})
    cases.push_back({made, made, "back.fnt", fs::file_size(dir / made)});
  {
    const std::string pcf = fixture::read_file(unifont);
    add({"PCF, unifont gzipped again", "unifont.pcf.gz.gz", "unifont.bdf"}, gzip(pcf),
        gunzip(pcf).size());
  }
  cases.push_back({"TrueType, IPA Gothic at 16", IPA_GOTHIC, "ipa.fnt",
                   fs::file_size(IPA_GOTHIC), {"--size", "16"}});
  {
    builder::Psf psf;
    psf.glyphs = 512;
    psf.table = true;
    psf.chars.resize(512);
    for (std::uint32_t g = 0; g < 512; ++g) psf.chars[g] = {0x4E00 + g, 0x20 + g % 64};
    add({"PC Screen Font of 512 glyphs", "font.psf", "psf.fnt"},
        builder::psf_bytes(psf, builder::pattern(2, builder::psf_glyph_size(psf))));
  }
  {
    // The header claims 125,829,120 glyphs of 1 x 1 dot, and the file holds
    // them: 120 MiB that gzip to a few hundred kilobytes.
    builder::Psf psf;
    psf.width = psf.height = 1;
    psf.glyphs = 125829120;
    std::string big = builder::psf_bytes(psf, [](std::uint16_t) { return std::string(); });
    big.append(static_cast<std::size_t>(psf.glyphs), '\x80');
    const std::uint64_t size = big.size();
    add({"PSF2 of 125,829,120 glyphs, gzipped", "big.psf.gz", "big.fnt", 0,
         {"--encoding", "raw", "--type", "double"}, false},
        gzip(big), size);
  }
  {
    std::string hex;
    for (std::uint32_t code = 0; code < 0xFFFF; ++code) {
      char line[48];
      std::snprintf(line, sizeof line, "%04X:%032X\n", code, code * 2654435761u);
      hex += line;
    }
    add({"unifont .hex of 65,535 glyphs", "all.hex", "hex.bdf"}, hex);
  }
  {
    // A sheet beside 40 text chunks, each 7.9 MB of text compressed.
    std::string sheet = fixture::read_file(dir / "all.png");
    const std::string spaces = zlib_of(std::string(7900000, ' '));
    for (int i = 0; i < 40; ++i)
      sheet = with_chunk(sheet, "zTXt", std::string("Comment\0\0", 9) + spaces);
    add({"a sheet of 40 compressed comments of 7.9 MB", "commented.png", "commented.fnt"}, sheet);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {c.input, c.output});
    Cost cost;
    Result r = conv_costed(dir.path(), args, cost);
    EXPECT_EQ(c.converts ? 0 : 1, r.status) << r.err;
    const std::uint64_t output = fs::exists(dir / c.output) ? fs::file_size(dir / c.output) : 0;
    const std::uint64_t bound = 4 * std::max(c.read, output) + 64 * MiB;
    std::printf("%-46s %10llu in %10llu out %6.1f MiB peak (goal %6.1f) %6.2f s\n", c.what,
                static_cast<unsigned long long>(c.read), static_cast<unsigned long long>(output),
                static_cast<double>(cost.peak) / MiB, static_cast<double>(bound) / MiB,
                cost.seconds);
    if (!UNDER_ASAN) EXPECT_LE(cost.peak, bound);
    if (c.read < 10000000) EXPECT_LT(cost.seconds, MAX_SECONDS);
  }
}

}  // namespace
