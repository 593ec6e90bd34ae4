// Times whole runs of vindrel on five shapes of font, 1 KiB to 8 MiB and one
// to 255 areas, against a durable replace of the same bytes (bench/floor.c);
// the tools' start-up, each against a C program that prints the same bytes
// (vindrel's usage, vindrel-show --check of a small font, vindrel-conv
// --help); then vindrel-conv against otf2bdf on the same glyphs of IPA Gothic
// to the same BDF, --text against the same codes as --codes, a glyph sheet,
// whole PCF fonts to BDF against pcf2bdf, a 94-row font to BDF and yaff text
// and back, and unifont's BDF, with their peak memory. Two commands compared
// run in pairs that alternate them, the caches synced before each run, and
// the ratio's median and spread over the pairs is reported (each
// comparison runs more pairs while they take less than 1 or 2 s); a single
// figure is the median of as many runs. Last, the firmware library: its code size as
// cross-built for a Cortex-M0 and an AVR, its glyph lookups a second at -O2
// and -Os on shuffled codes and on a Japanese text against a walk of the
// areas, what it reads, and the instructions of a lookup and of the walk on a
// simulated Cortex-M0. With VINDREL_CONV, the converter's and the viewer's
// peak memory on inputs far larger than fonts, and every reader's cost
// against its goal (input, output, peak memory, time). The last line lists the goals
// not met.
//
//   vindrel_bench VINDREL [RUNS] [VINDREL_CONV [FLOOR]]
//
// FLOOR is bench/floor.c's program; the start-up's C programs stand beside
// it, vindrel-show beside VINDREL_CONV.
#include <iconv.h>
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
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

#include "console_builder.h"
#include "font_builder.h"
#include "vfontx.h"
#include "vfx_variant.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: bench/bench.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

namespace fs = std::filesystem;

using builder::Font;

struct Sample {
  double ms;
  long max_rss_kib;
};

// Runs a command in `dir` with its output discarded, or its standard
// output written to the file `output` when one is named; it must end with
// `expected` (otf2bdf ends 8 after writing its whole font).
Sample run(const fs::path& dir, const std::vector<std::string>& args, int expected = 0,
           const char* output = nullptr) {
  std::fflush(stdout);  // or the child would write the buffer out again
  // A child's peak memory starts at what the benchmark holds when it forks:
  // give back what the fonts made took first.
  malloc_trim(0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 ||
        !std::freopen(output != nullptr ? output : "/dev/null", "w", stdout) ||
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

// A whole process to run: its arguments and the status it must end with.
struct Command {
  std::vector<std::string> args;
  int expected = 0;
};

// Two commands run in pairs that alternate them, A then B, the caches
// synced before each run.
struct Pairs {
  Sample a, b;                          // the medians of each
  double ratio, ratio_low, ratio_high;  // A's time over B's: median, least and most of the pairs
  int count;                            // the pairs run
};

// The most pairs a comparison runs to fill its seconds.
constexpr int MAX_PAIRS = 301;

// Runs `pairs` pairs, and more while all of them have taken less than
// `seconds`, up to MAX_PAIRS: the ratio of two short runs varies by more
// than that of long ones, and the median of more pairs tells it closer.
Pairs run_pairs(const fs::path& dir, const Command& a, const Command& b, int pairs,
                double seconds = 0) {
  std::vector<double> a_ms, b_ms, ratios;
  std::vector<long> a_kib, b_kib;
  const auto start = std::chrono::steady_clock::now();
  auto more = [&](int i) {
    if (i < pairs) return true;
    return i < MAX_PAIRS && std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                          start).count() < seconds;
  };
  for (int i = 0; more(i); ++i) {
    sync();
    Sample first = run(dir, a.args, a.expected);
    sync();
    Sample second = run(dir, b.args, b.expected);
    a_ms.push_back(first.ms);
    a_kib.push_back(first.max_rss_kib);
    b_ms.push_back(second.ms);
    b_kib.push_back(second.max_rss_kib);
    ratios.push_back(first.ms / second.ms);
  }
  return {{median(a_ms), median(a_kib)}, {median(b_ms), median(b_kib)}, median(ratios),
          *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end()), static_cast<int>(ratios.size())};
}

// The goals the figures are held to, as their lines print them, for the
// last line.
struct Goal {
  std::string what;
  int state;  // 1 met, 0 not met, -1 not measured
};
std::vector<Goal> goals;

// Keeps the goal `what` as met or not; returns the mark for its line.
const char* chk_goal(const std::string& what, bool met) {
  goals.push_back({what, met ? 1 : 0});
  return met ? "met" : "NOT MET";
}

// Keeps the goal `what` as not measured; returns the mark for its line.
const char* skip_goal(const std::string& what) {
  goals.push_back({what, -1});
  return "not measured";
}

// A merge against the floor of a durable replace of the same bytes, in
// pairs that alternate the two, the caches synced before each run.
struct Figures {
  std::uintmax_t bytes;
  int areas;
  double merge_ms, floor_ms;
  double ratio, ratio_low, ratio_high;  // median, least and most of the pairs
  long merge_kib;
  int pairs;
};

// How long each shape's pairs run at the least: a merge of a small font
// takes a few milliseconds, and its ratio to the floor varies by half
// from pair to pair.
constexpr double MERGE_SECONDS = 2.0;

Figures measure(const fs::path& dir, const std::string& vindrel, const std::string& floor,
                const Font& font, const std::string& code, int pairs) {
  fs::create_directories(dir);
  builder::write_file(dir / "1.FNT", builder::font_bytes(font, 1));
  builder::write_file(dir / "2.FNT", builder::font_bytes(font, 2));
  // The first merge makes 2.FNT what every later one writes again.
  run(dir, {vindrel, "1.FNT", "2.FNT", code});
  Pairs p = run_pairs(dir, {{vindrel, "1.FNT", "2.FNT", code}}, {{floor, "2.FNT", "copy.FNT"}},
                      pairs, MERGE_SECONDS);
  return {fs::file_size(dir / "2.FNT"), static_cast<int>(font.areas.size()), p.a.ms, p.b.ms,
          p.ratio, p.ratio_low, p.ratio_high, p.a.max_rss_kib, p.count};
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

// The median time and memory of runs of a command, and the least and most
// of its times.
struct Spread {
  Sample median;
  double least_ms, most_ms;
};

// `runs` runs of a command, the caches synced before each.
Spread median_of(const fs::path& dir, const std::vector<std::string>& args, int runs,
                 int expected = 0) {
  std::vector<double> ms;
  std::vector<long> kib;
  for (int i = 0; i < runs; ++i) {
    sync();
    Sample s = run(dir, args, expected);
    ms.push_back(s.ms);
    kib.push_back(s.max_rss_kib);
  }
  return {{median(ms), median(kib)}, *std::min_element(ms.begin(), ms.end()),
          *std::max_element(ms.begin(), ms.end())};
}

// A passage of everyday Japanese: common kanji, hiragana, some katakana
// words and the usual punctuation, all of JIS X 0208.
const char PASSAGE[] =
    "朝早く目が覚めたので、窓を開けて外の空気を吸った。空はまだ少し暗く、東の山の上だけが明るく"
    "なり始めている。台所でお湯を沸かし、温かいお茶を飲みながら今日の予定を考えた。午前中は駅前の"
    "図書館で本を返し、午後は友人と会って新しい仕事の話を聞くつもりだ。家を出ると、近所の子供たち"
    "が元気な声を上げて学校へ走っていった。公園の木々は風に揺れ、池の水面には白い雲が映っている。"
    "電車の中では、会社へ向かう人々が静かに新聞を読んだり、スマートフォンでニュースを見たりして"
    "いた。私は窓の外を流れる町の景色を眺めながら、昔住んでいた小さな村のことを思い出した。あの村"
    "には川があり、夏になると毎日のように友達と泳いだものだ。夕方、家に帰ってテレビをつけると、"
    "明日は雨になると天気予報が「傘を忘れずに」と伝えていた。";

// The characters of a UTF-8 text, in order, line ends left out.
std::vector<std::uint32_t> get_characters(const std::string& text) {
  std::vector<std::uint32_t> characters;
  const char* at = text.data();
  for (std::uint32_t c; (c = vfx_utf8_next(&at, text.data() + text.size())) != VFX_END;)
    if (c != '\n') characters.push_back(c);
  return characters;
}

// What the passage is made of, as a phrase.
std::string get_makeup(const std::vector<std::uint32_t>& characters) {
  long kanji = 0, hiragana = 0, katakana = 0, other = 0;
  for (std::uint32_t c : characters) {
    if (c >= 0x4E00 && c <= 0x9FFF) ++kanji;
    else if (c >= 0x3041 && c <= 0x309F) ++hiragana;
    else if (c >= 0x30A0 && c <= 0x30FF) ++katakana;
    else ++other;
  }
  std::vector<std::uint32_t> distinct = characters;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  char text[256];
  std::snprintf(text, sizeof text,
                "%zu characters, %zu distinct: %ld kanji, %ld hiragana, %ld katakana and "
                "long vowel marks, %ld punctuation and others",
                characters.size(), distinct.size(), kanji, hiragana, katakana, other);
  return text;
}

// Each of `items` (UTF-32 code points or Shift-JIS codes, by `from`) in
// the encoding `to` as a number, big-endian for Shift-JIS's two bytes; 0
// where it has none.
std::vector<std::uint32_t> get_recoded(const std::vector<std::uint32_t>& items, const char* from,
                                       const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "failed: iconv from %s to %s\n", from, to);
    std::exit(1);
  }
  const bool utf32_in = std::strcmp(from, "UTF-32BE") == 0;
  std::vector<std::uint32_t> out;
  for (std::uint32_t item : items) {
    char in_bytes[4], out_bytes[8];
    std::size_t in_left = 0;
    if (utf32_in) {
      for (int i = 0; i < 4; ++i) in_bytes[i] = static_cast<char>(item >> (24 - 8 * i));
      in_left = 4;
    } else if (item > 0xFF) {
      in_bytes[0] = static_cast<char>(item >> 8);
      in_bytes[1] = static_cast<char>(item);
      in_left = 2;
    } else {
      in_bytes[0] = static_cast<char>(item);
      in_left = 1;
    }
    char* in_at = in_bytes;
    char* out_at = out_bytes;
    std::size_t out_left = sizeof out_bytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::uint32_t value = 0;
    if (iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1))
      for (char* b = out_bytes; b < out_at; ++b)
        value = value << 8 | static_cast<unsigned char>(*b);
    out.push_back(value);
  }
  iconv_close(cd);
  return out;
}

// The glyphs of a BDF font: its STARTCHAR lines.
long count_glyphs(const fs::path& bdf) {
  long glyphs = 0;
  std::ifstream in(bdf);
  for (std::string line; std::getline(in, line);) glyphs += line.rfind("STARTCHAR", 0) == 0;
  return glyphs;
}

// The codes of `values` joined with `between`, each by `format`; runs of
// consecutive codes joined by `to` when it is given.
std::string get_list(const std::vector<std::uint32_t>& values, const char* format,
                     const char* between, const char* to = nullptr) {
  std::string list;
  char text[32];
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (to != nullptr && j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
    if (!list.empty()) list += between;
    std::snprintf(text, sizeof text, format, values[i]);
    list += text;
    if (j > i) {
      list += to;
      std::snprintf(text, sizeof text, format, values[j]);
      list += text;
    }
    i = j + 1;
  }
  return list;
}

// Prints a comparison: each command's median time and memory and what it
// wrote, then the ratio of A's time to B's over the pairs, with its goal of
// at most `most` (none for 0), named `goal_name` in the last line.
void put_comparison(const std::string& what, const std::string& a_name,
                    const std::string& a_wrote, const std::string& b_name,
                    const std::string& b_wrote, const Pairs& p, const std::string& ratio_name,
                    double most, const std::string& goal_name = "") {
  std::printf("%s\n", what.c_str());
  std::printf("  %-50s %12s %9.1f ms %8ld KiB\n", a_name.c_str(), a_wrote.c_str(), p.a.ms,
              p.a.max_rss_kib);
  std::printf("  %-50s %12s %9.1f ms %8ld KiB\n", b_name.c_str(), b_wrote.c_str(), p.b.ms,
              p.b.max_rss_kib);
  std::printf("  %-50s %12.3f  least-most %.2f-%.2f, %d pairs\n", ("ratio " + ratio_name).c_str(),
              p.ratio, p.ratio_low, p.ratio_high, p.count);
  if (most > 0) {
    char goal[64];
    std::snprintf(goal, sizeof goal, "ratio at most %.1f", most);
    std::printf("  goal: %s (%s)\n", goal, chk_goal(goal_name, p.ratio <= most));
  }
  std::printf("\n");
}

std::string glyphs_of(const fs::path& bdf) { return std::to_string(count_glyphs(bdf)) + " glyphs"; }

// How long each start-up comparison runs its pairs at the least: a run
// that prints its usage takes half a millisecond.
constexpr double STARTUP_SECONDS = 1.0;

// The tools' start-up: each run against a C program that prints the same
// bytes (bench/print_floor.c, bench/check_floor.c, built beside the
// benchmark), in pairs; the goal of vindrel's usage.
void startup_figures(const std::string& vindrel, const std::string& conv, const fs::path& floors,
                     const fs::path& dir, int runs) {
  const std::string show = (fs::path(conv).parent_path() / "vindrel-show").string();
  fs::create_directories(dir);
  builder::write_file(dir / "SMALL.FNT", builder::font_bytes(Font{.name = "BENCH", .y_size = 4}, 1));
  std::printf("\nstart-up: each tool against a C program that prints the same bytes "
              "(bench/print_floor.c,\nbench/check_floor.c), in pairs of whole processes run in "
              "turn, caches synced: at least\n%d pairs a run, and more while they take less than "
              "%.0f s, up to %d\n\n",
              runs, STARTUP_SECONDS, MAX_PAIRS);
  std::printf("%-36s %6s %8s %8s %7s %13s %9s %6s %5s\n", "run", "bytes", "tool ms", "C ms",
              "ratio", "least-most", "tool KiB", "C KiB", "pairs");
  const struct {
    const char* what;
    Command tool, floor;
    const char* goal;  // the goal's name, of a ratio of at most 1.1; none for nullptr
  } cases[] = {
      {"vindrel, no arguments (its usage)", {{vindrel}, 1},
       {{(floors / "vindrel_bench_usage_floor").string()}, 1}, "vindrel's usage against C"},
      {"vindrel-show --check, a font of 1 KiB", {{show, "--check", "SMALL.FNT"}},
       {{(floors / "vindrel_bench_check_floor").string(), "SMALL.FNT"}}, nullptr},
      {"vindrel-conv --help", {{conv, "--help"}},
       {{(floors / "vindrel_bench_help_floor").string()}}, nullptr},
  };
  std::string goal_lines;
  for (const auto& c : cases) {
    // The two must print the same bytes.
    run(dir, c.tool.args, c.tool.expected, "tool.out");
    run(dir, c.floor.args, c.floor.expected, "floor.out");
    const std::string printed = builder::read_file(dir / "tool.out");
    if (printed != builder::read_file(dir / "floor.out")) {
      std::fprintf(stderr, "failed: %s and its C program print different bytes\n", c.what);
      std::exit(1);
    }
    Pairs p = run_pairs(dir, c.tool, c.floor, runs, STARTUP_SECONDS);
    std::printf("%-36s %6zu %8.3f %8.3f %7.3f %6.2f-%-6.2f %9ld %6ld %5d\n", c.what,
                printed.size(), p.a.ms, p.b.ms, p.ratio, p.ratio_low, p.ratio_high,
                p.a.max_rss_kib, p.b.max_rss_kib, p.count);
    if (c.goal != nullptr)
      goal_lines += std::string("goal: ") + c.what + " at most 1.1 x the C program (" +
                    chk_goal(c.goal, p.ratio <= 1.1) + ")\n";
  }
  std::printf("\n%s", goal_lines.c_str());
}

// How long each of the converter's comparisons runs its pairs at the
// least: a run of 100 glyphs takes 3 ms, and its ratio to otf2bdf varied
// by a tenth between runs of 21 pairs.
constexpr double CONV_SECONDS = 2.0;

// The converter on fonts of Debian's packages, where they are installed.
void conv_figures(const std::string& conv, const fs::path& dir, int runs) {
  const char* ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const char* unifont = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
  fs::create_directories(dir);
  std::printf("\nvindrel-conv: two commands run in pairs of whole processes in turn, caches synced:\n"
              "at least %d pairs, and more while they take less than %.0f s, up to %d; a single\n"
              "command, the median of %d runs\n\n",
              runs, CONV_SECONDS, MAX_PAIRS, runs);
  // Runs each command of a comparison once, for what it writes, then in pairs.
  auto compare = [&](const Command& a, const Command& b) {
    run(dir, a.args, a.expected);
    run(dir, b.args, b.expected);
    return run_pairs(dir, a, b, runs, CONV_SECONDS);
  };
  if (fs::exists(ipa) && std::system("command -v otf2bdf >/dev/null") == 0) {
    // otf2bdf renders the characters of the font's Unicode map of the BMP:
    // give both those, to BDF.
    Pairs all = compare({{conv, "--size", "16", "--encoding", "unicode", "--codes", "0000-FFFF",
                          ipa, "bmp.bdf"}},
                        {{"otf2bdf", "-p", "16", "-r", "72", "-l", "0_65535", "-o", "ref.bdf", ipa},
                         8});
    put_comparison("IPA Gothic 16 x 16 to BDF, every character it has of U+0000-FFFF",
                   "vindrel-conv --encoding unicode --codes 0000-FFFF", glyphs_of(dir / "bmp.bdf"),
                   "otf2bdf -p 16 -r 72 -l 0_65535", glyphs_of(dir / "ref.bdf"), all,
                   "vindrel-conv / otf2bdf", 1.0, "IPA Gothic's characters against otf2bdf");
    if (count_glyphs(dir / "bmp.bdf") != count_glyphs(dir / "ref.bdf"))
      std::printf("  (the two wrote different numbers of glyphs)\n\n");

    // The first 100 kanji of JIS X 0208's first level, 889F-88FC and
    // 8940-8945, as their characters.
    std::vector<std::uint16_t> jis = builder::jis_x0208_codes();
    std::vector<std::uint32_t> kanji;
    for (auto c = std::find(jis.begin(), jis.end(), 0x889F); kanji.size() < 100; ++c)
      kanji.push_back(*c);
    kanji = get_recoded(kanji, "CP932", "UTF-32BE");
    std::sort(kanji.begin(), kanji.end());
    Pairs subset = compare({{conv, "--size", "16", "--encoding", "unicode", "--codes",
                             get_list(kanji, "%04X", ",", "-"), ipa, "sub.bdf"}},
                           {{"otf2bdf", "-p", "16", "-r", "72", "-l",
                             get_list(kanji, "%u", " ", "_"), "-o", "subref.bdf", ipa},
                            8});
    put_comparison("IPA Gothic 16 x 16 to BDF, 100 kanji (JIS X 0208 level 1's first)",
                   "vindrel-conv --codes the 100", glyphs_of(dir / "sub.bdf"),
                   "otf2bdf -l the 100", glyphs_of(dir / "subref.bdf"), subset,
                   "vindrel-conv / otf2bdf", 1.1, "100 kanji against otf2bdf");

    // --text on 1 MB of the passage against its characters as --codes.
    std::string passage;
    while (passage.size() < 1000000) passage += std::string(PASSAGE) + "\n";
    builder::write_file(dir / "text.txt", passage);
    std::vector<std::uint32_t> characters = get_characters(PASSAGE);
    std::printf("the text: %zu bytes of UTF-8, a passage repeated a line each; the passage:\n"
                "%s\n",
                passage.size(), get_makeup(characters).c_str());
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    Pairs text = compare({{conv, "--size", "16", "--text", "text.txt", ipa, "text.bdf"}},
                         {{conv, "--size", "16", "--codes", get_list(characters, "%04X", ",", "-"),
                           ipa, "codes.bdf"}});
    if (builder::read_file(dir / "text.bdf") != builder::read_file(dir / "codes.bdf")) {
      std::fprintf(stderr, "failed: --text and --codes of the same characters differ\n");
      std::exit(1);
    }
    put_comparison("IPA Gothic 16 x 16 to BDF, the characters of a text (the same BDF both ways)",
                   "vindrel-conv --text the text", glyphs_of(dir / "text.bdf"),
                   "vindrel-conv --codes its characters", glyphs_of(dir / "codes.bdf"), text,
                   "--text / --codes", 1.1, "--text against --codes");

    // A glyph sheet of 32 x 32 glyphs: the FONTX2 font made first.
    run(dir, {conv, "--size", "32", "--codes", "jis", ipa, "JIS32.FNT"});
    const std::string jis32 = builder::read_file(dir / "JIS32.FNT");
    long cells = 0;
    for (std::size_t i = 0; i < static_cast<unsigned char>(jis32.at(17)); ++i) {
      auto at = [&](std::size_t k) { return static_cast<unsigned char>(jis32.at(k)); };
      cells += (at(20 + 4 * i) | at(21 + 4 * i) << 8) - (at(18 + 4 * i) | at(19 + 4 * i) << 8) + 1;
    }
    Spread sheet = median_of(dir, {conv, "JIS32.FNT", "JIS32.png"}, runs);
    std::printf("IPA Gothic 32 x 32, JIS X 0208 (--codes jis): a FONTX2 font of %ld cells in %d "
                "areas\n",
                cells, static_cast<unsigned char>(jis32.at(17)));
    std::printf("  %-61s %9.1f ms %8ld KiB  least-most %.1f-%.1f ms\n\n",
                "its glyph sheet (PNG), from the FONTX2 font", sheet.median.ms,
                sheet.median.max_rss_kib, sheet.least_ms, sheet.most_ms);
  } else {
    std::printf("IPA Gothic or otf2bdf not installed: no figures against otf2bdf\n\n");
  }
  // JIS X 0208 as the DOS/V fonts hold it: both halves of the rows of each
  // lead byte, 81-9F and E0-EF, 94 areas of 8836 codes, assigned or not.
  Font jis{.name = "JIS16", .x_size = 16, .y_size = 16, .type = 1, .areas = jis_rows()};
  const std::string jis_bytes = builder::font_bytes(jis, 1);
  builder::write_file(dir / "JIS16.FNT", jis_bytes);
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* back;  // the FONTX2 font it gives, to be the first's bytes
    bool yaff;         // held to the goal of yaff text
  } text_runs[] = {
      {"JIS rows 1-94, 16 x 16 (8836 cells), to BDF", {"--encoding", "raw", "JIS16.FNT", "jis.bdf"},
       nullptr, false},
      {"  and back", {"--encoding", "raw", "--type", "double", "jis.bdf", "BDF.FNT"}, "BDF.FNT",
       false},
      {"JIS rows 1-94, 16 x 16 (8836 cells), to yaff", {"JIS16.FNT", "jis.yaff"}, nullptr, true},
      {"  and back", {"jis.yaff", "YAFF.FNT"}, "YAFF.FNT", true},
  };
  double yaff_most = 0;
  for (const auto& run : text_runs) {
    std::vector<std::string> args = {conv};
    args.insert(args.end(), run.args.begin(), run.args.end());
    const Spread s = median_of(dir, args, runs);
    std::printf("%-63s %9.1f ms %8ld KiB  least-most %.1f-%.1f ms\n", run.what, s.median.ms,
                s.median.max_rss_kib, s.least_ms, s.most_ms);
    if (run.back != nullptr && builder::read_file(dir / run.back) != jis_bytes) {
      std::fprintf(stderr, "failed: %s is not the font it came from\n", run.back);
      std::exit(1);
    }
    if (run.yaff) yaff_most = std::max(yaff_most, s.median.ms);
  }
  std::printf("%-63s %9ju bytes\n", "  the yaff text", fs::file_size(dir / "jis.yaff"));
  std::printf("goal: yaff text well under a second each way, under 500 ms (%s)\n\n",
              chk_goal("yaff text each way", yaff_most < 500));

  // Whole bitmap fonts of Debian's, PCF to BDF, against pcf2bdf: each
  // glyph the font holds, at its own code or at its character's.
  if (std::system("command -v pcf2bdf >/dev/null") == 0) {
    const struct {
      const char* what;
      const char* gz;
      const char* name;
      const char* encoding;
    } pcfs[] = {
        {"jiskan16 (JIS X 0208, 16 x 16) to BDF at its own codes",
         "/usr/share/fonts/X11/misc/jiskan16.pcf.gz", "jiskan16", "raw"},
        {"unifont to BDF at its characters' codes", unifont, "unifont", "unicode"},
    };
    for (const auto& f : pcfs) {
      if (!fs::exists(f.gz)) {
        std::printf("%s not installed: no figures against pcf2bdf\n\n", f.gz);
        continue;
      }
      const std::string name = f.name;
      if (std::system(("zcat " + std::string(f.gz) + " > '" + (dir / (name + ".pcf")).string() +
                       "'").c_str()) != 0) {
        std::fprintf(stderr, "failed: zcat of %s\n", f.gz);
        std::exit(1);
      }
      Pairs whole = compare({{conv, "--encoding", f.encoding, name + ".pcf", name + "-conv.bdf"}},
                            {{"pcf2bdf", "-o", name + "-ref.bdf", name + ".pcf"}});
      put_comparison(std::string(f.what) + ", every glyph",
                     std::string("vindrel-conv --encoding ") + f.encoding,
                     glyphs_of(dir / (name + "-conv.bdf")), "pcf2bdf",
                     glyphs_of(dir / (name + "-ref.bdf")), whole, "vindrel-conv / pcf2bdf", 1.0,
                     name + " against pcf2bdf");
      if (count_glyphs(dir / (name + "-conv.bdf")) != count_glyphs(dir / (name + "-ref.bdf")))
        std::printf("  (the two wrote different numbers of glyphs)\n\n");
    }
  }

  if (fs::exists(unifont) && std::system("command -v pcf2bdf >/dev/null") == 0) {
    std::string pcf = (dir / "unifont.pcf").string();
    std::string bdf = (dir / "unifont.bdf").string();
    if (std::system(("zcat " + std::string(unifont) + " > '" + pcf + "' && pcf2bdf -o '" + bdf +
                     "' '" + pcf + "'").c_str()) != 0) {
      std::fprintf(stderr, "failed: pcf2bdf of unifont\n");
      std::exit(1);
    }
    // FreeType reads a whole BDF font when it opens it: a run that keeps
    // one glyph of it is that reading and little else.
    Pairs uni = compare({{conv, "--size", "16", "--encoding", "unicode", "--codes", "3042", bdf,
                          "ONE.FNT"}},
                        {{conv, "--size", "16", "--encoding", "unicode", bdf, "UNI.FNT"}});
    std::printf("unifont's BDF (%ld glyphs) to 16 x 16 FONTX2, FreeType reading the BDF included\n",
                count_glyphs(bdf));
    std::printf("  %-61s %9.1f ms %8ld KiB\n", "every glyph", uni.b.ms, uni.b.max_rss_kib);
    std::printf("  %-61s %9.1f ms %8ld KiB\n", "one glyph (--codes 3042): FreeType reading the BDF",
                uni.a.ms, uni.a.max_rss_kib);
    std::printf("  %-61s %9.2f  least-most %.2f-%.2f, %d pairs\n",
                "share of the reading: one glyph / every glyph", uni.ratio,
                uni.ratio_low, uni.ratio_high, uni.count);
  } else {
    std::printf("unifont or pcf2bdf not installed: no unifont figures\n");
  }
}

// The converter's and the viewer's peak memory on inputs far larger than
// any font: texts of few characters for --text and --coverage, yaff text of
// ten million continuation lines, a label of 100 MB, three million blank
// glyphs and a sparse file of 2 GiB. One run each, with its input's size.
const int TEXT_MOST_MIB = 8;  // "a few MiB"

void memory_figures(const std::string& conv, const fs::path& dir) {
  const std::string show = (fs::path(conv).parent_path() / "vindrel-show").string();
  fs::create_directories(dir);
  std::printf("\nmemory on large inputs, one run each (goals: a few MiB for a text, at most\n"
              "%d MiB; at most 4 x the input for yaff text)\n\n", TEXT_MOST_MIB);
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
    // The texts come first; the rest is yaff text.
    const bool text = r.args[0] == show || r.args[1] == "--text";
    const double most_mib = text ? TEXT_MOST_MIB : 4 * input_mib;
    std::printf("%-44s %9.1f MiB in %10.1f ms %8ld KiB %s\n", r.what, input_mib, s.ms,
                s.max_rss_kib,
                chk_goal(std::string("memory, ") + r.what,
                         static_cast<double>(s.max_rss_kib) / 1024 <= most_mib));
  }
}

// Every reader of vindrel-conv held to its goal of cost: peak memory at
// most 4 x the larger of its input (as read, a gzipped file's inflated) and
// its output, plus 64 MiB, and an input under 10 MB in under 10 s; on a
// large input of each and on the hostile inputs that once cost what they
// claimed. One run each.
void reader_goal_figures(const std::string& conv, const fs::path& dir) {
  fs::create_directories(dir);
  const char* ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const char* unifont = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
  std::printf("\nevery reader's cost, one run each (goal: peak memory at most 4 x the larger of\n"
              "input and output plus 64 MiB, under 10 s for an input under 10 MB; an input's\n"
              "size as read, a gzipped one's inflated)\n\n");
  std::printf("%-44s %11s %11s %10s %10s %s\n", "reader, input", "input", "output", "peak KiB",
              "ms", "goal");
  Font all{.name = "ALLSJIS", .x_size = 16, .y_size = 16, .type = 1};
  for (int lead = 0x81; lead <= 0xEA; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    const auto first = static_cast<std::uint16_t>(lead << 8);
    all.areas.emplace_back(first | 0x40, first | 0x7E);
    all.areas.emplace_back(first | 0x80, first | 0xFC);
  }
  builder::write_file(dir / "all.fnt", builder::cell_font_bytes(all, 3));
  for (const char* made : {"all.yaff", "all.bdf", "all.png"}) run(dir, {conv, "all.fnt", made});
  {
    builder::Psf psf;
    psf.glyphs = 512;
    psf.table = true;
    psf.chars.resize(512);
    for (std::uint32_t g = 0; g < 512; ++g) psf.chars[g] = {0x4E00 + g, 0x20 + g % 64};
    builder::write_file(dir / "font.psf",
                        builder::psf_bytes(psf, builder::pattern(2, builder::psf_glyph_size(psf))));
    // A header of 125,829,120 glyphs of 1 x 1 dot, and the 120 MiB of them.
    psf = builder::Psf{};
    psf.width = psf.height = 1;
    psf.glyphs = 125829120;
    std::string big = builder::psf_bytes(psf, [](std::uint16_t) { return std::string(); });
    big.append(static_cast<std::size_t>(psf.glyphs), '\x80');
    builder::write_file(dir / "big.psf", big);
  }
  {
    std::string hex;
    for (std::uint32_t code = 0; code < 0xFFFF; ++code) {
      char line[48];
      std::snprintf(line, sizeof line, "%04X:%032X\n", code, code * 2654435761u);
      hex += line;
    }
    builder::write_file(dir / "all.hex", hex);
  }
  {
    // The sheet with 40 text chunks, each 7.9 MB of spaces compressed.
    std::string png = builder::read_file(dir / "all.png");
    const std::string text(7900000, ' ');
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    z.resize(size);
    std::string chunk;
    const std::string data = std::string("Comment\0\0", 9) + z;
    for (int shift = 24; shift >= 0; shift -= 8)
      chunk += static_cast<char>(data.size() >> shift & 0xFF);
    chunk += "zTXt" + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                            static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift & 0xFF);
    std::string chunks;
    for (int i = 0; i < 40; ++i) chunks += chunk;
    builder::write_file(dir / "commented.png",
                        png.substr(0, png.size() - 12) + chunks + png.substr(png.size() - 12));
  }
  const bool debian = fs::exists(ipa) && fs::exists(unifont);
  if (debian) {
    fs::copy_file(unifont, dir / "unifont.pcf.gz", fs::copy_options::overwrite_existing);
    run(dir, {"sh", "-c", "gzip -dc unifont.pcf.gz > unifont.pcf && gzip -c unifont.pcf.gz > "
                          "unifont.pcf.gz.gz"});
  }
  struct Reading {
    const char* what;
    std::vector<std::string> args;  // options, input, output
    const char* read;               // the file whose size the input's is
    int expected;
  };
  std::vector<Reading> readings = {
      {"FONTX2, every Shift-JIS code 16 x 16", {"all.fnt", "out.bdf"}, "all.fnt", 0},
      {"yaff text of it", {"all.yaff", "out.fnt"}, "all.yaff", 0},
      {"BDF of it (FreeType)", {"all.bdf", "out.fnt"}, "all.bdf", 0},
      {"glyph sheet of it", {"all.png", "out.fnt"}, "all.png", 0},
      {"glyph sheet, 40 comments of 7.9 MB zipped", {"commented.png", "out.fnt"}, "commented.png",
       0},
      {"PSF of 512 glyphs and a table", {"font.psf", "out.fnt"}, "font.psf", 0},
      {"PSF2 of 125,829,120 glyphs (refused)",
       {"--encoding", "raw", "--type", "double", "big.psf", "out.fnt"}, "big.psf", 1},
      {"unifont .hex of 65,535 glyphs", {"all.hex", "out.bdf"}, "all.hex", 0},
  };
  if (debian) {
    readings.push_back({"PCF, unifont.pcf.gz", {"unifont.pcf.gz", "out.bdf"}, "unifont.pcf", 0});
    readings.push_back(
        {"PCF, unifont.pcf.gz gzipped again", {"unifont.pcf.gz.gz", "out.bdf"}, "unifont.pcf", 0});
    readings.push_back({"TrueType, IPA Gothic at 16", {"--size", "16", ipa, "out.fnt"}, ipa, 0});
  }
  for (const Reading& r : readings) {
    fs::remove(dir / "out.fnt");
    fs::remove(dir / "out.bdf");
    std::vector<std::string> args = {conv};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const Sample s = run(dir, args, r.expected);
    const std::uintmax_t input = fs::file_size(fs::path(r.read).is_absolute() ? fs::path(r.read)
                                                                             : dir / r.read);
    const fs::path out = dir / r.args.back();
    const std::uintmax_t output = fs::exists(out) ? fs::file_size(out) : 0;
    const double bound_kib = (4.0 * static_cast<double>(std::max(input, output)) + (64 << 20)) / 1024;
    const bool met = static_cast<double>(s.max_rss_kib) <= bound_kib &&
                     (input >= 10000000 || s.ms < 10000);
    std::printf("%-44s %11ju %11ju %10ld %10.1f %s\n", r.what, input, output, s.max_rss_kib, s.ms,
                chk_goal(std::string("reader cost, ") + r.what, met));
  }
  if (!debian) std::printf("%s\n", skip_goal("reader cost of PCF and TrueType (Debian's fonts)"));
}

// The bytes of code (and read-only data) of an object, by nm: those of the
// text functions (vfx_text_*, vfx_draw_*), and all the others. False
// when nm cannot read it.
// The code of the library's object, by what it is for: the text drawing
// (`text`), vfx_strerror's texts (`messages`), and the reader, UTF-8 and
// map lookup (`rest`), as firmware/tests/cross_size.sh counts them.
bool code_sizes(const std::string& nm, const std::string& object, long& text, long& rest,
                long& messages) {
  text = rest = messages = 0;
  if (nm.empty() || !fs::exists(object)) return false;
  std::FILE* out = popen(("'" + nm + "' -S --size-sort '" + object + "'").c_str(), "r");
  if (out == nullptr) return false;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    char name[256];
    unsigned long address = 0, size = 0;
    char type = 0;
    if (std::sscanf(line, "%lx %lx %c %255s", &address, &size, &type, name) != 4) continue;
    const std::string symbol = name;
    (symbol.find("text") != std::string::npos || symbol.find("draw") != std::string::npos
         ? text
     : symbol.find("strerror") != std::string::npos || symbol.starts_with("MESSAGE")
         ? messages
         : rest) += static_cast<long>(size);
  }
  return pclose(out) == 0 && rest > 0;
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

// Lookups a second of `find` over `codes`, the median of `runs` runs of at
// least two million lookups each, so that a short list times as well.
template <typename Find>
double lookups_per_second(const std::vector<std::uint16_t>& codes, int runs, Find find) {
  std::vector<double> rates;
  volatile std::uint32_t sink = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::uint32_t sum = 0;
    const std::size_t rounds = std::max<std::size_t>(200, 2000000 / codes.size());
    for (std::size_t round = 0; round < rounds; ++round)
      for (std::uint16_t code : codes) sum += find(code);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sink = sink + sum;
    rates.push_back(static_cast<double>(codes.size()) * rounds / seconds);
  }
  return median(rates);
}

// The figures of firmware/sim/lookup_cost.c on qemu's micro:bit (-icount
// shift=0), instructions a lookup, by the text before their ": " (as
// "glyph lookup, JIS12 in memory, with the index, shuffled codes"), which
// semihosting writes on qemu's stderr; none when it cannot be run.
std::map<std::string, long> m0_figures() {
  std::map<std::string, long> figures;
  const std::string qemu = VFONTX_SIM_QEMU, program = VFONTX_SIM_M0_COST;
  if (qemu.empty() || !fs::exists(program)) return figures;
  std::fflush(stdout);
  std::FILE* out = popen(("timeout 60 '" + qemu + "' -M microbit -nographic -monitor none " +
                          "-serial none -semihosting-config enable=on,target=native " +
                          "-icount shift=0 -kernel '" + program + "' </dev/null 2>&1")
                             .c_str(),
                         "r");
  if (out == nullptr) return figures;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    const char* colon = std::strstr(line, ": ");
    if (colon != nullptr && std::strstr(colon, " instructions (") != nullptr)
      figures[std::string(line, static_cast<std::size_t>(colon - line))] = std::atol(colon + 2);
  }
  pclose(out);  // the figures stand whatever the program's later checks found
  return figures;
}

// Instructions a lookup on the simulated Cortex-M0, where vfontx.c is built
// at -Os as firmware is: with the index, without it and by a walk of the
// areas, and their ratios to the walk. An in-order core and a count of
// instructions: the same figures every run, on the device the library is
// for.
void put_m0_lookups(const std::map<std::string, long>& figures) {
  auto figure = [&figures](const std::string& name) {
    auto found = figures.find(name);
    return found == figures.end() ? -1.0 : static_cast<double>(found->second);
  };
  std::printf("\ninstructions a glyph lookup on a simulated Cortex-M0 (vfontx.c at -Os, JIS12 in "
              "memory,\n88 areas; qemu -icount)\n\n");
  std::printf("  %-52s %16s %16s\n", "", "shuffled codes", "a Japanese line");
  const char* rows[][2] = {
      {"vfontx, with its index", "glyph lookup, JIS12 in memory, with the index"},
      {"vfontx without an index", "glyph lookup, JIS12 in memory, without the index"},
      {"a walk of the areas from the first", "a walk of the areas, JIS12 in memory"}};
  double cells[3][2];
  for (int r = 0; r < 3; ++r) {
    cells[r][0] = figure(std::string(rows[r][1]) + ", shuffled codes");
    cells[r][1] = figure(std::string(rows[r][1]) + ", a Japanese line");
    std::printf("  %-52s %16.0f %16.0f\n", rows[r][0], cells[r][0], cells[r][1]);
  }
  std::printf("  %-52s %16.2f %16.2f\n", "ratio walk / index", cells[2][0] / cells[0][0],
              cells[2][1] / cells[0][1]);
  std::printf("  %-52s %16.2f %16.2f\n", "ratio walk / unindexed", cells[2][0] / cells[1][0],
              cells[2][1] / cells[1][1]);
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
  // Each figure with its goal: at most `most`; not measured below 0.
  auto put_reads = [&cell](const char* what, double value, const char* format, double most) {
    char goal[96];
    std::snprintf(goal, sizeof goal, "%s at most %g", what, most);
    std::printf("%-64s %8s  goal: at most %g (%s)\n", what, cell(value, format).c_str(), most,
                value < 0 ? skip_goal(goal) : chk_goal(goal, value <= most));
  };
  put_reads("reads a glyph lookup through the callback, with the index", glyph_reads, "%.2f", 2);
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
  put_reads("reads to open a map", open_reads, "%.0f", 1);
  put_reads("reads a map lookup, the most of any character", lookup_reads, "%.0f", 3);
  if (map_bytes.empty()) std::printf("(no map: firmware/sim not built)\n");
  const std::map<std::string, long> figures = m0_figures();
  auto indexed = figures.find("glyph lookup, JIS12 in memory, with the index, shuffled codes");
  put_reads("instructions a lookup on a simulated Cortex-M0, with the index",
            indexed == figures.end() ? -1.0 : static_cast<double>(indexed->second), "%.0f", 250);
  // A map lookup against an indexed glyph lookup, both on the Japanese line.
  auto map_line = figures.find("map lookup in memory, a Japanese line");
  auto glyph_line = figures.find("glyph lookup, JIS12 in memory, with the index, a Japanese line");
  put_reads("a map lookup / an indexed glyph lookup, Cortex-M0, a Japanese line",
            map_line == figures.end() || glyph_line == figures.end()
                ? -1.0
                : static_cast<double>(map_line->second) / static_cast<double>(glyph_line->second),
            "%.2f", 2);
  if (figures.empty()) {
    std::printf("(no qemu-system-arm or arm-none-eabi-gcc: not run)\n");
  } else {
    put_m0_lookups(figures);
  }
}

// Lookups a second at -O2 and at -Os over the codes of one set: with the
// index, without it and by a walk of the areas, each built at that -O; and
// the goals of their ratios.
void put_lookups(const char* what, const char* goal_name, const unsigned char* font,
                 std::uint32_t size, const std::vector<std::uint16_t>& codes, int runs,
                 double index_least) {
  struct Variant {
    const char* level;
    int (*open)(vfx_font*, const void*, std::uint32_t, vfx_area*, unsigned);
    int (*find)(const vfx_font*, std::uint16_t, std::uint32_t*);
    std::uint32_t (*walk)(const unsigned char*, std::uint16_t);
    double indexed, unindexed, walked;       // medians of the runs
    std::vector<double> by_index, by_plain;  // each run's ratios to the walk
  } variants[] = {{"-O2", vfx_open_memory_O2, vfx_find_O2, bench_walk_areas_O2, 0, 0, 0, {}, {}},
                  {"-Os", vfx_open_memory_Os, vfx_find_Os, bench_walk_areas_Os, 0, 0, 0, {}, {}}};
  for (Variant& v : variants) {
    vfx_area index[VFX_MAX_AREAS];
    vfx_font indexed, plain;
    if (v.open(&indexed, font, size, index, VFX_MAX_AREAS) != VFX_OK ||
        v.open(&plain, font, size, nullptr, 0) != VFX_OK) {
      std::fprintf(stderr, "failed: vfontx %s cannot open the JIS X 0208 font\n", v.level);
      std::exit(1);
    }
    auto find_in = [&v](const vfx_font& f) {
      return [&v, &f](std::uint16_t code) {
        std::uint32_t offset = 0;
        v.find(&f, code, &offset);
        return offset;
      };
    };
    for (std::uint16_t code : codes) {
      std::uint32_t walked = v.walk(font, code);
      if (walked == 0 || find_in(indexed)(code) != walked || find_in(plain)(code) != walked) {
        std::fprintf(stderr, "failed: vfontx %s and the walk disagree at %04X\n", v.level, code);
        std::exit(1);
      }
    }
    // The three in turn in each run, as the pairs of processes are.
    std::vector<double> indexed_rates, plain_rates, walk_rates;
    for (int run = 0; run < runs; ++run) {
      indexed_rates.push_back(lookups_per_second(codes, 1, find_in(indexed)));
      plain_rates.push_back(lookups_per_second(codes, 1, find_in(plain)));
      walk_rates.push_back(lookups_per_second(codes, 1, [&v, font](std::uint16_t code) {
        return v.walk(font, code);
      }));
      v.by_index.push_back(indexed_rates.back() / walk_rates.back());
      v.by_plain.push_back(plain_rates.back() / walk_rates.back());
    }
    v.indexed = median(indexed_rates);
    v.unindexed = median(plain_rates);
    v.walked = median(walk_rates);
  }
  // A ratio's median and spread over the runs, and its goal's mark.
  auto ratio_cell = [](const std::vector<double>& ratios, const char* mark) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f-%.2f %s", median(ratios),
                  *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()), mark);
    return std::string(text);
  };
  std::printf("%s\n", what);
  std::printf("  %-52s %24.0f %24.0f\n", "vfontx: binary search over the areas, with its index",
              variants[0].indexed, variants[1].indexed);
  std::printf("  %-52s %24.0f %24.0f\n", "vfontx without an index", variants[0].unindexed,
              variants[1].unindexed);
  std::printf("  %-52s %24.0f %24.0f\n", "a walk of the areas from the first", variants[0].walked,
              variants[1].walked);
  char name[96];
  std::snprintf(name, sizeof name, "ratio index / walk, least-most (goal: at least %.0f)",
                index_least);
  std::string cells[2];
  for (int i = 0; i < 2; ++i) {
    const Variant& v = variants[i];
    cells[i] = ratio_cell(v.by_index, chk_goal(std::string("lookups, ") + goal_name + " " +
                                                   v.level + ", index / walk",
                                               median(v.by_index) >= index_least));
  }
  std::printf("  %-52s %24s %24s\n", name, cells[0].c_str(), cells[1].c_str());
  for (int i = 0; i < 2; ++i) {
    const Variant& v = variants[i];
    cells[i] = ratio_cell(v.by_plain, chk_goal(std::string("lookups, ") + goal_name + " " +
                                                   v.level + ", unindexed / walk",
                                               median(v.by_plain) >= 1));
  }
  std::printf("  %-52s %24s %24s\n", "ratio unindexed / walk, least-most (goal: at least 1)",
              cells[0].c_str(), cells[1].c_str());
}

void vfx_figures(int runs) {
  std::printf("\nvfontx, the firmware library (firmware/vfontx.c)\n\n");
  std::printf("%-40s %12s %12s\n", "code in bytes", "Cortex-M0", "AVR");
  long m0_text = 0, m0_rest = 0, m0_messages = 0, avr_text = 0, avr_rest = 0, avr_messages = 0;
  bool m0 = code_sizes(ARM_NM, VFONTX_CORTEX_M0_OBJECT, m0_text, m0_rest, m0_messages);
  bool avr = code_sizes(AVR_NM, VFONTX_AVR_OBJECT, avr_text, avr_rest, avr_messages);
  auto cell = [](bool have, long value) { return have ? std::to_string(value) : std::string("-"); };
  std::printf("%-40s %12s %12s\n", "reader, UTF-8 and map lookup", cell(m0, m0_rest).c_str(),
              cell(avr, avr_rest).c_str());
  std::printf("%-40s %12s %12s\n", "text through a pair", cell(m0, m0_text).c_str(),
              cell(avr, avr_text).c_str());
  std::printf("%-40s %12s %12s\n", "vfx_strerror's texts", cell(m0, m0_messages).c_str(),
              cell(avr, avr_messages).c_str());
  std::printf("%-40s %12s %12s\n", "the whole library",
              cell(m0, m0_rest + m0_text + m0_messages).c_str(),
              cell(avr, avr_rest + avr_text + avr_messages).c_str());
  const char* size_goal = "reader, UTF-8 and map lookup under 2048 bytes of Cortex-M0 code";
  std::printf("goal: %s (%s)\n", size_goal,
              m0 ? chk_goal("Cortex-M0 code", m0_rest < 2048)
                 : (skip_goal("Cortex-M0 code"), "not measured: no arm-none-eabi-gcc, not built"));

  // Every JIS X 0208 code, in an order that jumps about the font.
  Font jis{.name = "JIS16", .x_size = 16, .y_size = 16, .type = 1,
           .areas = builder::runs_of(builder::jis_x0208_codes())};
  const std::string bytes = builder::font_bytes(jis, 1);
  const auto* font_bytes = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<std::uint16_t> codes = builder::jis_x0208_codes();
  for (std::size_t i = codes.size() - 1; i > 0; --i)
    std::swap(codes[i], codes[(i * 2654435761u) % (i + 1)]);
  // The passage's characters in order, as their Shift-JIS codes.
  std::vector<std::uint32_t> characters = get_characters(PASSAGE);
  std::vector<std::uint16_t> text_codes;
  for (std::uint32_t code : get_recoded(characters, "UTF-32BE", "CP932"))
    text_codes.push_back(static_cast<std::uint16_t>(code));
  const auto size = static_cast<std::uint32_t>(bytes.size());
  std::printf("\nglyph lookups a second, JIS X 0208 in 16 x 16 dots (%zu glyphs, %zu areas), "
              "%d runs of\nthe three in turn; vfontx.c and the walk each built at the -O of its "
              "column and called\nfrom another object\n\n",
              codes.size(), jis.areas.size(), runs);
  std::printf("  %-52s %24s %24s\n", "", "-O2", "-Os");
  put_lookups("every code once, shuffled", "shuffled", font_bytes, size, codes, runs, 4);
  std::vector<std::uint16_t> distinct = text_codes;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const std::string text_what = "the codes of the passage's " + std::to_string(text_codes.size()) +
                                " characters in order (" + std::to_string(distinct.size()) +
                                " distinct, Shift-JIS by iconv's CP932)";
  put_lookups(text_what.c_str(), "text", font_bytes, size, text_codes, runs, 2);

  // The same through the read callback, as a font in a file or behind
  // PROGMEM is read: every record and glyph a copy; at the build's -O.
  vfx_area read_index[VFX_MAX_AREAS];
  Reader reader{font_bytes, bytes.size()};
  vfx_font read;
  if (vfx_open_read(&read, read_bytes, &reader, 0, size, read_index, VFX_MAX_AREAS) != VFX_OK) {
    std::fprintf(stderr, "failed: vfontx cannot open the JIS X 0208 font\n");
    std::exit(1);
  }
  auto find_read = [&read](std::uint16_t code) {
    std::uint32_t offset = 0;
    vfx_find(&read, code, &offset);
    return offset;
  };
  for (std::uint16_t code : codes) {
    if (find_read(code) != walk_by_reading(reader, code)) {
      std::fprintf(stderr, "failed: vfontx and the walk disagree at %04X\n", code);
      std::exit(1);
    }
  }
  double read_fast = lookups_per_second(codes, runs, find_read);
  double read_walk = lookups_per_second(codes, runs, [&](std::uint16_t code) {
    return walk_by_reading(reader, code);
  });
  std::printf("\nthrough the read callback, shuffled codes, at the build's -O\n");
  std::printf("  %-50s %14.0f\n", "vfontx, with its index", read_fast);
  std::printf("  %-50s %14.0f\n", "a walk of the areas", read_walk);
  std::printf("  %-50s %14.1f\n", "ratio vfontx / walk", read_fast / read_walk);
  reads_figures(font_bytes, bytes.size(), codes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vindrel_bench VINDREL [RUNS] [VINDREL_CONV [FLOOR]]\n");
    return 2;
  }
  std::string vindrel = fs::absolute(argv[1]).string();
  int runs = std::max(argc > 2 ? std::atoi(argv[2]) : 21, 1);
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
              "fsync: bench/floor.c), in pairs of whole processes run in turn, caches synced:\n"
              "at least %d pairs a shape, and more while they take less than %.0f s, up to %d\n\n",
              runs, MERGE_SECONDS, MAX_PAIRS);
  std::printf("%-28s %9s %5s %10s %10s %7s %13s %9s %5s\n", "font", "bytes", "areas", "merge ms",
              "floor ms", "ratio", "least-most", "peak KiB", "pairs");
  int index = 0;
  std::string missed;
  long least_kib = 0, most_kib = 0;
  for (const Shape& shape : shapes) {
    Figures f = measure(dir / ("merge" + std::to_string(index++)), vindrel, floor, shape.font,
                        shape.code, runs);
    std::printf("%-28s %9ju %5d %10.2f %10.2f %7.3f %6.2f-%-6.2f %9ld %5d\n", shape.what,
                f.bytes, f.areas, f.merge_ms, f.floor_ms, f.ratio, f.ratio_low, f.ratio_high,
                f.merge_kib, f.pairs);
    if (std::string(chk_goal(std::string("merge ratio, ") + shape.what,
                             f.ratio <= 1.1)) != "met")
      missed += std::string(missed.empty() ? "" : "; ") + shape.what;
    least_kib = index == 1 ? f.merge_kib : std::min(least_kib, f.merge_kib);
    most_kib = std::max(most_kib, f.merge_kib);
  }
  std::printf("\ngoal: ratio at most 1.1 on every shape (%s)\n",
              missed.empty() ? "met" : ("NOT MET: " + missed).c_str());
  std::printf("goal: the merge's memory flat, its most at most 1.5 x its least (%.2f x: %s)\n",
              static_cast<double>(most_kib) / static_cast<double>(least_kib),
              chk_goal("the merge's memory flat", most_kib * 2 <= least_kib * 3));
  if (argc > 3)
    startup_figures(vindrel, fs::absolute(argv[3]).string(), fs::path(floor).parent_path(),
                    dir / "startup", runs);
  if (argc > 3) conv_figures(fs::absolute(argv[3]).string(), dir / "conv", runs);
  if (argc > 3) memory_figures(fs::absolute(argv[3]).string(), dir / "memory");
  if (argc > 3) reader_goal_figures(fs::absolute(argv[3]).string(), dir / "readers");
  vfx_figures(runs);
  std::string missed_goals, unmeasured;
  int met = 0;
  for (const Goal& goal : goals) {
    if (goal.state == 1) ++met;
    std::string& list = goal.state == 0 ? missed_goals : unmeasured;
    if (goal.state != 1) list += (list.empty() ? "" : "; ") + goal.what;
  }
  std::printf("\n");
  if (missed_goals.empty())
    std::printf("every goal met (%d of %zu goals)\n", met, goals.size());
  else
    std::printf("goals not met (%d met of %zu): %s\n", met, goals.size(), missed_goals.c_str());
  if (!unmeasured.empty()) std::printf("goals not measured: %s\n", unmeasured.c_str());
  return 0;
}
