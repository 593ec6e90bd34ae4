// Running vindrel-conv, and the Debian fonts its tests read (.ci/run
// installs them; the tests that need one say so and skip without it).
#ifndef VINDREL_TESTS_CONV_TOOL_H_
#define VINDREL_TESTS_CONV_TOOL_H_

#include <string>
#include <vector>

#include "run_tool.h"

namespace conv_tool {

using run_tool::fs::path;

// fonts-spleen, fonts-ipafont-gothic and fonts-misaki.
inline const char SPLEEN_PCF[] = "/usr/share/fonts/X11/misc/spleen-8x16.pcf.gz";
inline const char IPA_GOTHIC[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline const char MISAKI[] = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";
// X11's fonts of other charsets, of xfonts-base (k14, jiskan16, 7x14 and
// 8x16 katakana, 7x14 Latin-2, 6x13 KOI8-R) and xfonts-intl-japanese.
inline const char K14[] = "/usr/share/fonts/X11/misc/k14.pcf.gz";            // JISX0208.1983
inline const char JISKAN16[] = "/usr/share/fonts/X11/misc/jiskan16.pcf.gz";  // JISX0208.1983
inline const char J90_16[] = "/usr/share/fonts/X11/misc/j90-16.pcf.gz";      // JISX0208.1990
inline const char J78_16[] = "/usr/share/fonts/X11/misc/j78-16.pcf.gz";      // JISC6226.1978
inline const char JKSP16[] = "/usr/share/fonts/X11/misc/jksp16.pcf.gz";      // JISX0212.1990
inline const char KANA_7X14[] = "/usr/share/fonts/X11/misc/7x14-JISX0201.1976-0.pcf.gz";
inline const char KANA_8X16[] = "/usr/share/fonts/X11/misc/8x16rk.pcf.gz";   // JISX0201.1976
inline const char KANA_A18[] = "/usr/share/fonts/X11/misc/a18rk.pcf.gz";     // JISX0201.1976
inline const char LATIN2_7X14[] = "/usr/share/fonts/X11/misc/7x14-ISO8859-2.pcf.gz";
inline const char KOI8R_6X13[] = "/usr/share/fonts/X11/misc/6x13-KOI8-R.pcf.gz";

inline bool have(const char* font) { return run_tool::fs::exists(font); }

// How vindrel-conv is started.
inline run_tool::Launch conv_launch() {
  run_tool::Launch how;
  how.argv0 = "vindrel-conv";
  how.program = VINDREL_CONV_PATH;
  return how;
}

// Runs vindrel-conv in `dir` and waits for it.
inline run_tool::Result conv(const path& dir, const std::vector<std::string>& args) {
  return run_tool::run_in(dir, args, "vindrel-conv", VINDREL_CONV_PATH);
}

}  // namespace conv_tool

#endif  // VINDREL_TESTS_CONV_TOOL_H_
