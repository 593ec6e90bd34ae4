// Runs of consecutive codes, the shape code areas and code ranges take: the
// converter's code sets, the areas of the fonts it writes and the codes of
// a text are built by one rule.
#ifndef VINDREL_TEXT_CODE_RUNS_H_
#define VINDREL_TEXT_CODE_RUNS_H_

#include <cstdint>
#include <vector>

#include "font.h"

// Version keywords of this header.
inline constexpr char CODE_RUNS_H_HEADER_KEYWORD[] = "$Header: src/text/code_runs.h 1.1 $";
inline constexpr char CODE_RUNS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Appends the code `code` (at most FFFF) to the runs of `runs`: the last
/// run takes it when it is the code right after that run's end, else it
/// starts a run of its own. Codes given in ascending order, without
/// repeats, make the runs of consecutive codes.
inline void add_code_to_runs(std::vector<CodeRange>& runs, std::uint32_t code) {
  if (!runs.empty() && std::uint32_t{runs.back().end_code} + 1 == code)
    runs.back().end_code = static_cast<std::uint16_t>(code);
  else
    runs.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(code)});
}

#endif  // VINDREL_TEXT_CODE_RUNS_H_
