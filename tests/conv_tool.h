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
