// Times whole runs of vindrel on five shapes of font, 1 KiB to 8 MiB and one
// to 255 areas, against a durable replace of the same bytes (bench/floor.c),
// the two in turn, and reports the ratio's median and spread and the
// merge's peak memory; then vindrel-conv on IPA Gothic against otf2bdf, a JIS X 0208
// font of the builder's to BDF and yaff text and back, and unifont's BDF in
// glyphs per second, with their peak memory. Every figure is the median of
// several runs of whole processes. Last, the firmware library: its code size
// as cross-built for a Cortex-M0 and an AVR, and its glyph lookups per second
// on a JIS X 0208 font against a walk of the areas. With VINDREL_CONV, the
// converter's and the viewer's peak memory on inputs far larger than fonts.
//
//   vindrel_bench VINDREL [RUNS] [VINDREL_CONV [FLOOR]]
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "font_builder.h"
#include "vfontx.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: bench/bench.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

namespace fs = std::filesystem;

using builder::Font;

struct Sample {
  double ms;
  long max_rss_kib;
};

// Runs a command in `dir` with its output discarded; it must end with
// `expected` (otf2bdf ends 8 after writing its whole font).
Sample run(const fs::path& dir, const std::vector<std::string>& args, int expected = 0) {
  std::fflush(stdout);  // or the child would write the buffer out again
  // A child's peak memory starts at what the benchmark holds when it forks:
  // give back what the fonts made took first.
  malloc_trim(0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout) ||
        !std::freopen("/dev/null", "w", stderr))
      _exit(127);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != expected) {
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

// A merge against the floor of a durable replace of the same bytes, in
// pairs that alternate the two, the caches synced before each run.
struct Figures {
  std::uintmax_t bytes;
  int areas;
  double merge_ms, floor_ms;
  double ratio, ratio_low, ratio_high;  // median, least and most of the pairs
  long merge_kib;
};

Figures measure(const fs::path& dir, const std::string& vindrel, const std::string& floor,
                const Font& font, const std::string& code, int pairs) {
  fs::create_directories(dir);
  builder::write_file(dir / "1.FNT", builder::font_bytes(font, 1));
  builder::write_file(dir / "2.FNT", builder::font_bytes(font, 2));
  // The first merge makes 2.FNT what every later one writes again.
  run(dir, {vindrel, "1.FNT", "2.FNT", code});
  std::vector<double> merge_ms, floor_ms, ratios;
  std::vector<long> merge_kib;
  for (int i = 0; i < pairs; ++i) {
    sync();
    Sample merge = run(dir, {vindrel, "1.FNT", "2.FNT", code});
    sync();
    Sample copy = run(dir, {floor, "2.FNT", "copy.FNT"});
    merge_ms.push_back(merge.ms);
    merge_kib.push_back(merge.max_rss_kib);
    floor_ms.push_back(copy.ms);
    ratios.push_back(merge.ms / copy.ms);
  }
  return {fs::file_size(dir / "2.FNT"), static_cast<int>(font.areas.size()), median(merge_ms),
          median(floor_ms), median(ratios), *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end()), median(merge_kib)};
}

// The codes of every cell of JIS X 0208's 94 rows in Shift-JIS, two areas a
// lead byte: 94 areas.
std::vector<builder::Area> jis_rows() {
  std::vector<builder::Area> areas;
  for (unsigned lead : {0x81u, 0x82u, 0x83u, 0x84u, 0x85u, 0x86u, 0x87u, 0x88u, 0x89u, 0x8Au,
                        0x8Bu, 0x8Cu, 0x8Du, 0x8Eu, 0x8Fu, 0x90u, 0x91u, 0x92u, 0x93u, 0x94u,
                        0x95u, 0x96u, 0x97u, 0x98u, 0x99u, 0x9Au, 0x9Bu, 0x9Cu, 0x9Du, 0x9Eu,
                        0x9Fu, 0xE0u, 0xE1u, 0xE2u, 0xE3u, 0xE4u, 0xE5u, 0xE6u, 0xE7u, 0xE8u,
                        0xE9u, 0xEAu, 0xEBu, 0xECu, 0xEDu, 0xEEu, 0xEFu}) {
    areas.emplace_back(static_cast<std::uint16_t>(lead << 8 | 0x40),
                       static_cast<std::uint16_t>(lead << 8 | 0x7E));
    areas.emplace_back(static_cast<std::uint16_t>(lead << 8 | 0x80),
                       static_cast<std::uint16_t>(lead << 8 | 0xFC));
  }
  return areas;
}

// The median time and memory of `runs` runs of a command.
Sample median_of(const fs::path& dir, const std::vector<std::string>& args, int runs,
                 int expected = 0) {
  std::vector<double> ms;
  std::vector<long> kib;
  for (int i = 0; i < runs; ++i) {
    Sample s = run(dir, args, expected);
    ms.push_back(s.ms);
    kib.push_back(s.max_rss_kib);
  }
  return {median(ms), median(kib)};
}

// The converter on fonts of Debian's packages, where they are installed.
void conv_figures(const std::string& conv, const fs::path& dir, int runs) {
  const char* ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const char* unifont = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
  fs::create_directories(dir);
  std::printf("\nvindrel-conv, medians of %d runs\n\n", runs);
  if (fs::exists(ipa) && std::system("command -v otf2bdf >/dev/null") == 0) {
    // Every character of the font at 16 pixels: both render the same set.
    Sample all = median_of(dir, {conv, "--size", "16", "--encoding", "unicode", ipa, "ALL.FNT"}, runs);
    Sample ref = median_of(dir, {"otf2bdf", "-p", "16", "-r", "72", "-o", "ref.bdf", ipa}, runs, 8);
    Sample jis = median_of(dir, {conv, "--size", "16", "--codes", "8140-84BE,889F-9872,989F-EAA4",
                                 ipa, "JIS.FNT"}, runs);
    std::printf("%-52s %10.1f ms %8ld KiB\n", "IPA Gothic 16 x 16, every character (vindrel-conv)",
                all.ms, all.max_rss_kib);
    std::printf("%-52s %10.1f ms %8ld KiB\n", "the same by otf2bdf -p 16 -r 72", ref.ms,
                ref.max_rss_kib);
    std::printf("%-52s %10.2f\n", "ratio vindrel-conv / otf2bdf (goal: at most 1.2)", all.ms / ref.ms);
    std::printf("%-52s %10.1f ms %8ld KiB\n", "IPA Gothic 16 x 16, JIS X 0208 (6879 glyphs)", jis.ms,
                jis.max_rss_kib);
    Sample sheet = median_of(dir, {conv, "JIS.FNT", "JIS.png"}, runs);
    std::printf("%-52s %10.1f ms %8ld KiB\n", "glyph sheet of that FONTX2 font (PNG)", sheet.ms,
                sheet.max_rss_kib);
  } else {
    std::printf("IPA Gothic or otf2bdf not installed: no figures against otf2bdf\n");
  }
  // JIS X 0208 as the DOS/V fonts hold it: both halves of the rows of each
  // lead byte, 81-9F and E0-EF, 94 areas of 8836 codes.
  Font jis{.name = "JIS16", .x_size = 16, .y_size = 16, .type = 1};
  for (int lead = 0x81; lead <= 0xEF; lead = lead == 0x9F ? 0xE0 : lead + 1)
    for (auto [lo, hi] : {builder::Area{0x40, 0x7E}, builder::Area{0x80, 0xFC}})
      jis.areas.emplace_back(static_cast<std::uint16_t>(lead << 8 | lo),
                             static_cast<std::uint16_t>(lead << 8 | hi));
  const std::string jis_bytes = builder::font_bytes(jis, 1);
  builder::write_file(dir / "JIS16.FNT", jis_bytes);
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* back;  // the FONTX2 font it gives, to be the first's bytes
  } text_runs[] = {
      {"JIS X 0208 16 x 16 (8836 glyphs) to BDF", {"--encoding", "raw", "JIS16.FNT", "jis.bdf"}, nullptr},
      {"  and back", {"--encoding", "raw", "--type", "double", "jis.bdf", "BDF.FNT"}, "BDF.FNT"},
      {"JIS X 0208 16 x 16 (8836 glyphs) to yaff", {"JIS16.FNT", "jis.yaff"}, nullptr},
      {"  and back", {"jis.yaff", "YAFF.FNT"}, "YAFF.FNT"},
  };
  for (const auto& run : text_runs) {
    std::vector<std::string> args = {conv};
    args.insert(args.end(), run.args.begin(), run.args.end());
    Sample s = median_of(dir, args, runs);
    std::printf("%-52s %10.1f ms %8ld KiB\n", run.what, s.ms, s.max_rss_kib);
    if (run.back != nullptr && builder::read_file(dir / run.back) != jis_bytes) {
      std::fprintf(stderr, "failed: %s is not the font it came from\n", run.back);
      std::exit(1);
    }
  }
  std::printf("%-52s %10ju bytes (goal: well under a second each way)\n", "  the yaff text",
              fs::file_size(dir / "jis.yaff"));

  if (fs::exists(unifont) && std::system("command -v pcf2bdf >/dev/null") == 0) {
    std::string pcf = (dir / "unifont.pcf").string();
    std::string bdf = (dir / "unifont.bdf").string();
    if (std::system(("zcat " + std::string(unifont) + " > '" + pcf + "' && pcf2bdf -o '" + bdf +
                     "' '" + pcf + "'").c_str()) != 0) {
      std::fprintf(stderr, "failed: pcf2bdf of unifont\n");
      std::exit(1);
    }
    long glyphs = 0;
    std::ifstream in(bdf);
    for (std::string line; std::getline(in, line);) glyphs += line.rfind("STARTCHAR", 0) == 0;
    Sample uni = median_of(dir, {conv, "--size", "16", "--encoding", "unicode", bdf, "UNI.FNT"}, runs);
    std::printf("%-52s %10.1f ms %8ld KiB\n", "unifont BDF to 16 x 16 FONTX2", uni.ms, uni.max_rss_kib);
    std::printf("%-52s %10.0f glyphs/s (%ld glyphs)\n", "", glyphs / (uni.ms / 1000), glyphs);
  } else {
    std::printf("unifont or pcf2bdf not installed: no unifont figures\n");
  }
}

// The converter's and the viewer's peak memory on inputs far larger than
// any font: texts of few characters for --text and --coverage, yaff text of
// ten million continuation lines, a label of 100 MB, three million blank
// glyphs and a sparse file of 2 GiB. One run each, with its input's size.
void memory_figures(const std::string& conv, const fs::path& dir) {
  const std::string show = (fs::path(conv).parent_path() / "vindrel-show").string();
  fs::create_directories(dir);
  std::printf("\nmemory on large inputs, one run each (goal: a few MiB for a text, at most\n"
              "4 x the input for yaff text)\n\n");
  builder::write_file(dir / "HALF.FNT", builder::font_bytes(Font{.name = "HALF"}, 3));
  auto write_repeated = [&](const char* name, const std::string& head, const std::string& unit,
                            std::size_t times, const std::string& tail) {
    std::ofstream out(dir / name, std::ios::binary);
    out << head;
    for (std::size_t i = 0; i < times; ++i) out << unit;
    out << tail;
    if (!out.flush()) {
      std::fprintf(stderr, "failed: writing %s\n", name);
      std::exit(1);
    }
  };
  const std::string line = "abc ab cab\n";
  write_repeated("text10.txt", "", line, 10000000 / line.size(), "");
  write_repeated("text100.txt", "", line, 100000000 / line.size(), "");
  const std::string head = "yaff: 1.0\ncell-size: 8x1\n";
  write_repeated("lines.yaff", head + "notice: x\n", "  x\n", 10000000, "0x41:\n    @@@@@@@@\n");
  write_repeated("label.yaff", head + "\"", std::string(1000, 'a'), 100000, "\":\n    @@@@@@@@\n");
  {
    std::ofstream out(dir / "blank.yaff", std::ios::binary);
    out << head;
    char label[32];
    for (int i = 0; i < 3000000; ++i) {
      std::snprintf(label, sizeof label, "\"%x\":\n -\n", i);
      out << label;
    }
  }
  {
    std::ofstream touch(dir / "sparse.yaff");
  }
  fs::resize_file(dir / "sparse.yaff", 2ull << 30);
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* input;
    int expected;
  } runs[] = {
      {"--coverage, a text of 10 MB", {show, "--coverage", "HALF.FNT", "text10.txt"}, "text10.txt", 0},
      {"--coverage, a text of 100 MB", {show, "--coverage", "HALF.FNT", "text100.txt"}, "text100.txt", 0},
      {"--text, a text of 10 MB", {conv, "--text", "text10.txt", "HALF.FNT", "T.FNT"}, "text10.txt", 0},
      {"--text, a text of 100 MB", {conv, "--text", "text100.txt", "HALF.FNT", "T.FNT"}, "text100.txt", 0},
      {"yaff, 10^7 continuation lines", {conv, "lines.yaff", "Y.FNT"}, "lines.yaff", 0},
      {"yaff, a label of 100 MB (refused)", {conv, "label.yaff", "Y.FNT"}, "label.yaff", 1},
      {"yaff, 3 M blank glyphs of tags (no code)", {conv, "blank.yaff", "Y.FNT"}, "blank.yaff", 1},
      {"yaff, a sparse 2 GiB file (refused)", {conv, "sparse.yaff", "Y.FNT"}, "sparse.yaff", 1},
  };
  for (const auto& r : runs) {
    Sample s = run(dir, r.args, r.expected);
    const double input_mib = static_cast<double>(fs::file_size(dir / r.input)) / (1 << 20);
    std::printf("%-44s %9.1f MiB in %10.1f ms %8ld KiB\n", r.what, input_mib, s.ms,
                s.max_rss_kib);
  }
}

// The bytes of code (and read-only data) of an object, by nm: those of the
// text functions (vfx_text_*, vfx_draw_*), and all the others. False
// when nm cannot read it.
bool code_sizes(const std::string& nm, const std::string& object, long& text, long& rest) {
  text = rest = 0;
  if (nm.empty() || !fs::exists(object)) return false;
  std::FILE* out = popen(("'" + nm + "' -S --size-sort '" + object + "'").c_str(), "r");
  if (out == nullptr) return false;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    char name[256];
    unsigned long address = 0, size = 0;
    char type = 0;
    if (std::sscanf(line, "%lx %lx %c %255s", &address, &size, &type, name) != 4) continue;
    std::string symbol = name;
    (symbol.find("text") != std::string::npos || symbol.find("draw") != std::string::npos
         ? text
         : rest) += static_cast<long>(size);
  }
  return pclose(out) == 0 && rest > 0;
}

// The way readers commonly find a glyph: area after area from the first,
// counting the glyphs before the code's.
std::uint32_t walk_areas(const unsigned char* font, std::uint16_t code) {
  const unsigned areas = font[17];
  const std::uint32_t glyph_bytes = (font[14] + 7u) / 8u * font[15];
  std::uint32_t before = 0;
  for (unsigned i = 0; i < areas; ++i) {
    const unsigned char* record = font + 18 + 4 * i;
    std::uint32_t start = record[0] | record[1] << 8, end = record[2] | record[3] << 8;
    if (start <= code && code <= end) return 18 + 4 * areas + (before + code - start) * glyph_bytes;
    before += end - start + 1;
  }
  return 0;
}

// A font read through the callback, as from flash or a file: each read
// copies the bytes asked for.
struct Reader {
  const unsigned char* bytes;
  std::size_t size;
  unsigned long reads = 0;  // calls so far
};

int read_bytes(void* context, std::uint32_t offset, void* buffer, std::size_t length) {
  Reader* reader = static_cast<Reader*>(context);
  ++reader->reads;
  if (offset > reader->size || length > reader->size - offset) return -1;
  std::memcpy(buffer, reader->bytes + offset, length);
  return 0;
}

// The callback, called through its pointer as a reader calls it.
vfx_read_fn volatile read_callback = read_bytes;

// The walk of the areas, each record read through the callback; the head
// was read once.
std::uint32_t walk_by_reading(Reader& reader, std::uint16_t code) {
  const unsigned areas = reader.bytes[17];
  const std::uint32_t glyph_bytes = (reader.bytes[14] + 7u) / 8u * reader.bytes[15];
  std::uint32_t before = 0;
  for (unsigned i = 0; i < areas; ++i) {
    unsigned char record[4] = {};
    if (read_callback(&reader, 18 + 4 * i, record, sizeof record) != 0) return 0;
    std::uint32_t start = record[0] | record[1] << 8, end = record[2] | record[3] << 8;
    if (start <= code && code <= end) return 18 + 4 * areas + (before + code - start) * glyph_bytes;
    before += end - start + 1;
  }
  return 0;
}

// Lookups a second of `find` over `codes`, the median of `runs` runs.
template <typename Find>
double lookups_per_second(const std::vector<std::uint16_t>& codes, int runs, Find find) {
  std::vector<double> rates;
  volatile std::uint32_t sink = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::uint32_t sum = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round)
      for (std::uint16_t code : codes) sum += find(code);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sink = sink + sum;
    rates.push_back(static_cast<double>(codes.size()) * rounds / seconds);
  }
  return median(rates);
}

// The instructions a lookup on qemu's micro:bit (-icount shift=0), from
// the line of firmware/sim/lookup_cost.c, which semihosting writes on
// qemu's stderr; -1 when it cannot be run.
long m0_instructions() {
  const std::string qemu = VFONTX_SIM_QEMU, program = VFONTX_SIM_M0_COST;
  if (qemu.empty() || !fs::exists(program)) return -1;
  std::fflush(stdout);
  std::FILE* out = popen(("timeout 60 '" + qemu + "' -M microbit -nographic -monitor none " +
                          "-serial none -semihosting-config enable=on,target=native " +
                          "-icount shift=0 -kernel '" + program + "' </dev/null 2>&1")
                             .c_str(),
                         "r");
  if (out == nullptr) return -1;
  const std::string wanted = "glyph lookup, JIS12 in memory, with the index, shuffled codes: ";
  long instructions = -1;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr)
    if (std::strncmp(line, wanted.c_str(), wanted.size()) == 0)
      instructions = std::atol(line + wanted.size());
  pclose(out);  // the figure stands whatever the program's later checks found
  return instructions;
}

// Reads through the callback: of a glyph lookup with the index, of a map's
// open and lookup (the map firmware/sim makes, where it was built).
void reads_figures(const unsigned char* font, std::size_t size,
                   const std::vector<std::uint16_t>& codes) {
  Reader reader{font, size};
  vfx_area index[VFX_MAX_AREAS];
  vfx_font read;
  unsigned char glyph_buffer[VFX_MAX_GLYPH_BYTES];
  const unsigned char* glyph = nullptr;
  auto cell = [](double value, const char* format) {
    char text[32];
    if (value < 0) return std::string("-");
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  std::printf("\n");
  double glyph_reads = -1;
  if (vfx_open_read(&read, read_bytes, &reader, 0, static_cast<std::uint32_t>(size), index,
                    VFX_MAX_AREAS) == VFX_OK) {
    reader.reads = 0;
    for (std::uint16_t code : codes)
      vfx_glyph(&read, code, &glyph, glyph_buffer, sizeof glyph_buffer);
    glyph_reads = static_cast<double>(reader.reads) / static_cast<double>(codes.size());
  }
  std::printf("%-64s %8s\n", "reads a glyph lookup through the callback, with the index",
              cell(glyph_reads, "%.2f").c_str());
  std::printf("goal: at most 2\n");
  double open_reads = -1, lookup_reads = -1;
  std::string map_bytes;
  if (fs::exists(VFONTX_SIM_MAP)) map_bytes = builder::read_file(VFONTX_SIM_MAP);
  Reader map_reader{reinterpret_cast<const unsigned char*>(map_bytes.data()), map_bytes.size()};
  vfx_map map;
  if (!map_bytes.empty() &&
      vfx_map_open_read(&map, read_bytes, &map_reader, 0,
                        static_cast<std::uint32_t>(map_bytes.size())) == VFX_OK) {
    open_reads = static_cast<double>(map_reader.reads);
    map_reader.reads = 0;
    unsigned long found = 0;
    for (std::uint32_t code_point = 0; code_point < 0x10000u; ++code_point) {
      std::uint16_t code = 0;
      unsigned long before = map_reader.reads;
      if (vfx_map_code(&map, code_point, &code) == VFX_OK) {
        ++found;
        lookup_reads = std::max(lookup_reads, static_cast<double>(map_reader.reads - before));
      }
    }
    if (found == 0) lookup_reads = -1;
  }
  std::printf("%-64s %8s\n", "reads to open a map", cell(open_reads, "%.0f").c_str());
  std::printf("%-64s %8s\n", "reads a map lookup, the most of any character",
              cell(lookup_reads, "%.0f").c_str());
  std::printf("goal: at most 3 plus the index\n");
  long instructions = m0_instructions();
  std::printf("%-64s %8s\n", "instructions a lookup on a simulated Cortex-M0, with the index",
              instructions < 0 ? "-" : std::to_string(instructions).c_str());
  std::printf("goal: at most 250%s\n",
              instructions < 0 ? " (no qemu-system-arm or arm-none-eabi-gcc: not run)" : "");
}

void vfx_figures(int runs) {
  std::printf("\nvfontx, the firmware library (firmware/vfontx.c)\n\n");
  std::printf("%-40s %12s %12s\n", "code in bytes", "Cortex-M0", "AVR");
  long m0_text = 0, m0_rest = 0, avr_text = 0, avr_rest = 0;
  bool m0 = code_sizes(ARM_NM, VFONTX_CORTEX_M0_OBJECT, m0_text, m0_rest);
  bool avr = code_sizes(AVR_NM, VFONTX_AVR_OBJECT, avr_text, avr_rest);
  auto cell = [](bool have, long value) { return have ? std::to_string(value) : std::string("-"); };
  std::printf("%-40s %12s %12s\n", "reader, UTF-8 and map lookup", cell(m0, m0_rest).c_str(),
              cell(avr, avr_rest).c_str());
  std::printf("%-40s %12s %12s\n", "text through a pair", cell(m0, m0_text).c_str(),
              cell(avr, avr_text).c_str());
  std::printf("%-40s %12s %12s\n", "the whole library", cell(m0, m0_rest + m0_text).c_str(),
              cell(avr, avr_rest + avr_text).c_str());
  std::printf("goal: reader, UTF-8 and map lookup under 2048 bytes of Cortex-M0 code%s\n",
              m0 ? "" : " (no arm-none-eabi-gcc: not built)");

  // Every JIS X 0208 code, in an order that jumps about the font.
  Font jis{.name = "JIS16", .x_size = 16, .y_size = 16, .type = 1,
           .areas = builder::runs_of(builder::jis_x0208_codes())};
  const std::string bytes = builder::font_bytes(jis, 1);
  const auto* font_bytes = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<std::uint16_t> codes = builder::jis_x0208_codes();
  for (std::size_t i = codes.size() - 1; i > 0; --i)
    std::swap(codes[i], codes[(i * 2654435761u) % (i + 1)]);
  vfx_area index[VFX_MAX_AREAS], read_index[VFX_MAX_AREAS];
  Reader reader{font_bytes, bytes.size()};
  const auto size = static_cast<std::uint32_t>(bytes.size());
  vfx_font indexed, plain, read;
  if (vfx_open_memory(&indexed, font_bytes, size, index, VFX_MAX_AREAS) != VFX_OK ||
      vfx_open_memory(&plain, font_bytes, size, nullptr, 0) != VFX_OK ||
      vfx_open_read(&read, read_bytes, &reader, 0, size, read_index, VFX_MAX_AREAS) != VFX_OK) {
    std::fprintf(stderr, "failed: vfontx cannot open the JIS X 0208 font\n");
    std::exit(1);
  }
  auto find_in = [](const vfx_font& font) {
    return [&font](std::uint16_t code) {
      std::uint32_t offset = 0;
      vfx_find(&font, code, &offset);
      return offset;
    };
  };
  for (std::uint16_t code : codes) {
    if (find_in(indexed)(code) != walk_areas(font_bytes, code) ||
        find_in(read)(code) != walk_by_reading(reader, code)) {
      std::fprintf(stderr, "failed: vfontx and the walk disagree at %04X\n", code);
      std::exit(1);
    }
  }
  double fast = lookups_per_second(codes, runs, find_in(indexed));
  double unindexed = lookups_per_second(codes, runs, find_in(plain));
  double walk = lookups_per_second(codes, runs, [&](std::uint16_t code) {
    return walk_areas(font_bytes, code);
  });
  std::printf("\nglyph lookups a second, JIS X 0208 in 16 x 16 dots (%zu glyphs, %zu areas), "
              "medians of %d runs\n\n",
              codes.size(), jis.areas.size(), runs);
  std::printf("%-52s %14.0f\n", "vfontx: binary search over the areas, with its index", fast);
  std::printf("%-52s %14.0f\n", "vfontx without an index", unindexed);
  std::printf("%-52s %14.0f\n", "a walk of the areas from the first", walk);
  std::printf("%-52s %14.1f\n", "ratio vfontx / walk (goal: at least 5)", fast / walk);
  // The same through the read callback, as a font in a file or behind
  // PROGMEM is read: every record and glyph a copy.
  double read_fast = lookups_per_second(codes, runs, find_in(read));
  double read_walk = lookups_per_second(codes, runs, [&](std::uint16_t code) {
    return walk_by_reading(reader, code);
  });
  std::printf("%-52s %14.0f\n", "through the read callback: vfontx, with its index", read_fast);
  std::printf("%-52s %14.0f\n", "through the read callback: a walk of the areas", read_walk);
  std::printf("%-52s %14.1f\n", "ratio vfontx / walk through the callback", read_fast / read_walk);
  reads_figures(font_bytes, bytes.size(), codes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vindrel_bench VINDREL [RUNS] [VINDREL_CONV [FLOOR]]\n");
    return 2;
  }
  std::string vindrel = fs::absolute(argv[1]).string();
  int runs = std::max(argc > 2 ? std::atoi(argv[2]) : 11, 1);
  std::string floor = argc > 4 ? fs::absolute(argv[4]).string()
                               : (fs::path(argv[0]).parent_path() / "vindrel_bench_floor").string();
  fs::path dir = fs::current_path() / "bench-fonts";

  std::vector<builder::Area> many;  // 255 areas of 257 codes
  for (unsigned i = 0; i < 255; ++i)
    many.emplace_back(static_cast<std::uint16_t>(i * 257), static_cast<std::uint16_t>(i * 257 + 256));
  struct Shape {
    const char* what;
    Font font;
    const char* code;
  };
  const Shape shapes[] = {
      {"1 KiB: 8 x 4, single-byte", Font{.name = "BENCH", .y_size = 4}, "41-5A"},
      {"1 MiB: 32 x 32, one area", Font{.name = "BENCH", .x_size = 32, .y_size = 32, .type = 1,
                                         .areas = {{0x0000, 0x1FFF}}}, "0100-01FF"},
      {"8 MiB: 32 x 32, one area", Font{.name = "BENCH", .x_size = 32, .y_size = 32, .type = 1,
                                         .areas = {{0x0000, 0xFFFE}}}, "8000-80FF"},
      {"JIS 16 x 16, 94 areas", Font{.name = "BENCH", .x_size = 16, .y_size = 16, .type = 1,
                                      .areas = jis_rows()}, "889F-88FC"},
      {"8 MiB: 32 x 32, 255 areas", Font{.name = "BENCH", .x_size = 32, .y_size = 32, .type = 1,
                                          .areas = many}, "8000-80FF"},
  };
  std::printf("vindrel against a durable replace of the same bytes (copy, fsync, rename, folder\n"
              "fsync: bench/floor.c), %d pairs of whole processes run in turn, caches synced\n\n",
              runs);
  std::printf("%-28s %9s %5s %10s %10s %7s %13s %9s\n", "font", "bytes", "areas", "merge ms",
              "floor ms", "ratio", "least-most", "peak KiB");
  int index = 0;
  for (const Shape& shape : shapes) {
    Figures f = measure(dir / ("merge" + std::to_string(index++)), vindrel, floor, shape.font,
                        shape.code, runs);
    std::printf("%-28s %9ju %5d %10.2f %10.2f %7.2f %6.2f-%-6.2f %9ld\n", shape.what, f.bytes,
                f.areas, f.merge_ms, f.floor_ms, f.ratio, f.ratio_low, f.ratio_high, f.merge_kib);
  }
  std::printf("\ngoal: ratio at most 1.1 on every shape; the merge's memory flat\n");
  if (argc > 3) conv_figures(fs::absolute(argv[3]).string(), dir / "conv", runs);
  if (argc > 3) memory_figures(fs::absolute(argv[3]).string(), dir / "memory");
  vfx_figures(runs);
  return 0;
}
