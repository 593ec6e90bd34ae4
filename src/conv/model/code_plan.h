// A conversion's code plan as the writers take it: which output codes the
// font holds and the input's code whose glyph each one gets, with what the
// plan left out; and what a writer tells the plan of the output it makes.
// The plan itself is made by conv/conv_plan.h.
#ifndef VINDREL_CONV_MODEL_CODE_PLAN_H_
#define VINDREL_CONV_MODEL_CODE_PLAN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "conv/model/conv_types.h"
#include "font.h"

// Version keywords of this header.
inline constexpr char CODE_PLAN_H_HEADER_KEYWORD[] = "$Header: src/conv/model/code_plan.h 1.1 $";
inline constexpr char CODE_PLAN_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// What the plan needs to know of the output it is made for; each writer's
/// row (conv/output/writers.h) gives its own.
struct OutputCodes {
  Encoding encoding = Encoding::SJIS;  // the output's codes without --encoding
  bool wide_codes = false;    // holds codes above FFFF
  bool mixed_widths = false;  // without --type, holds codes of both widths
  bool keeps_areas = false;   // keeps a FONTX2 input's areas (a yaff input's
                              // every output keeps)
};

/// An output code and the input's own code whose glyph it gets.
struct CodePair {
  std::uint32_t out, in;
};

struct CodePlan {
  Encoding encoding = Encoding::SJIS;  // the output's codes
  bool double_byte = false;            // the output's type
  std::vector<CodePair> codes;         // the glyphs to render, ascending by output code
  // The input's glyphs left out, which the output cannot hold:
  int beyond_16_bits = 0;  // output codes above FFFF
  int no_code = 0;         // without --codes: of codes the encoding gives no output code
  int shared_code = 0;     // without --codes: of codes whose output code a lower one took
  int out_of_space = 0;    // output codes outside the output's space
  // Their codes, ascending: the input's own, but for beyond_16_bits the
  // output codes.
  std::vector<std::uint32_t> no_code_list, shared_list, beyond_list, out_of_space_list;
  // Without --type, the input has many glyphs of either type (so those
  // left out for want of space make a font of the other type).
  bool many_of_both = false;
  // Each code of --codes that counts as missing when the output has no
  // glyph for it, once, ascending.
  std::vector<std::uint32_t> counted;
  // The glyph sheet: with --codes the codes asked for that lie in the
  // output's space (`shown`, once each, ascending), else whole rows of the
  // font's codes.
  bool whole_rows = true;
  std::vector<std::uint32_t> shown;
  std::string charset_registry = "ISO10646", charset_encoding = "1";  // BDF output
  // A double-byte output's areas as the input lists them, where they are
  // the output's; empty else.
  std::vector<CodeRange> areas;
};

#endif  // VINDREL_CONV_MODEL_CODE_PLAN_H_
