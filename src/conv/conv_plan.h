// The code plan: which codes the output holds and where each one's glyph
// comes from, decided once from the options and what the input holds. Every
// rule about codes lives here: the output's encoding and type, what a
// FONTX2 input's codes mean, the output's code space, what counts as a
// missing code, and the charset a BDF output names.
#ifndef VINDREL_CONV_CONV_PLAN_H_
#define VINDREL_CONV_CONV_PLAN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "conv/model/conv_types.h"
#include "conv/model/code_plan.h"
#include "conv/model/source.h"
#include "font.h"

// Version keywords of this header.
inline constexpr char CONV_PLAN_H_HEADER_KEYWORD[] = "$Header: src/conv/conv_plan.h 1.1 $";
inline constexpr char CONV_PLAN_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// What a plan is asked for: the output, and the codes the run wants of
/// it, from the command line and what the run adds (the test font's type
/// and codes, the codes of --text's characters).
struct PlanAsk {
  OutputCodes output;
  Encoding encoding = Encoding::SJIS;  // --encoding's, where given
  bool encoding_given = false;
  CodeType type = CodeType::DEFAULT;   // --type's, or the test font's
  std::vector<CodeRange> codes;        // empty: every code the encoding maps
};

/// The output's encoding: --encoding's, else the output's own
/// (Unicode for BDF, Shift-JIS for the others).
Encoding get_output_encoding(const PlanAsk& ask);

/// Whether glyphs `width` dots wide on a line `height` dots tall are
/// half-width: narrower than three quarters of the line.
inline bool is_half_width(int width, int height) { return 4 * width < 3 * height; }

/// Decides the plan of a conversion of an input that holds glyphs for
/// `input_codes` (its own codes, ascending):
/// - The encoding is --encoding's, else the output's own (Unicode for BDF).
/// - raw keeps the input's codes as they are.
/// - Shift-JIS codes: a FONTX2 input's and a MICROSOFT-CP932 font's as they
///   stand; JIS X 0208's (JISX0208.*-0, JISC6226.1978-0) and JIS X 0213
///   plane 1's (JISX0213.*-1) by the row and cell arithmetic; JIS X 0201's
///   (JISX0201.*-0) as the single-byte codes 00-7F and A1-DF. Kept for
///   sjis; mapped through code page 932 for unicode (the lowest code wins
///   where two stand for one character), but JIS X 0213 outside JIS X
///   0208's rows (1-8, 16-84) and where code page 932 has nothing through
///   the system's Shift_JIS-2004, one character a code.
/// - Characters: a Unicode input's codes, or the bytes of the charset a BDF
///   or PCF input names where the system's converter knows it (ISO8859-n as
///   ISO-8859-n, MICROSOFT-CPn and IBM-CPn as CPn, else the registry and
///   encoding joined, as KOI8-R). unicode makes each the character's code
///   point (the lowest code wins); sjis maps them through code page 932,
///   every code of a character getting its glyph. An input that lists its
///   codes' characters itself (a PC Screen Font's Unicode table) is read
///   through its list, in the same way.
/// - With --codes, every code it does not list is left out; so are output
///   codes above FFFF, except in an output of wide codes, BDF (counted in
///   `beyond_16_bits`).
/// - The type is --type's, else a FONTX2 input's; else the characters'
///   own: of the glyphs with an output code, those that have a single-byte
///   code against those that have double-byte codes alone. A kind that has
///   none, or a quarter or less of the other's, gives way; where both have
///   more (`many_of_both`), a bitmap font of half-width glyphs (its widest
///   advance under three quarters of its height) is single-byte, any other
///   double-byte.
/// - The output's space: an output of mixed widths (BDF) without --type
///   holds every code; a
///   single-byte font 00-FF; a double-byte font every code, except that one in Shift-JIS
///   made from a font other than FONTX2 holds only the double-byte codes
///   (the rest belong in a half-width font of their own).
/// - Counted as left out: the input's glyphs of codes the encoding gives
///   none or gives one a lower code has taken (both without --codes, which
///   could not have named them), of output codes above FFFF, and of output
///   codes outside the output's space (those of --codes, with it).
/// - Counted as missing: the codes of --codes in the output's space that
///   name a character (through code page 932 for Shift-JIS; any code of
///   the other encodings).
/// - The BDF charset: MICROSOFT-CP932 for sjis, FONTX2-RAW for raw codes of
///   a FONTX2 input, the input's own for raw codes of a BDF or PCF input,
///   else ISO10646-1.
/// - A double-byte output whose codes are all the input's own has the
///   input's areas (conv_font.h says how codes that differ change them): a
///   yaff input's in every output, a FONTX2 font's in an output that keeps
///   areas (yaff).
/// Returns false and fills in `error` when an input's codes are of no
/// charset named here and the encoding is not raw, or when a double-byte
/// output without --codes would hold no code.
bool plan_codes(const PlanAsk& ask, const SourceInfo& info,
                const std::vector<std::uint32_t>& input_codes, CodePlan& plan, std::string& error);

/// Sets `wanted` to the input's codes that can give a glyph to a code of
/// --codes, ascending, each once, where they follow from --codes alone:
/// raw codes and a Unicode input's in Unicode are the codes asked for, a
/// Unicode input's in Shift-JIS the characters code page 932 gives them.
/// The plan made of the input's codes among `wanted` is then the plan made
/// of all of them, so a subset needs no list of every code of the font.
/// Returns false, `wanted` empty, when the plan needs all the input's codes
/// (no --codes, or an input of other codes).
bool get_wanted_input_codes(const PlanAsk& ask, const SourceInfo& info,
                            std::vector<std::uint32_t>& wanted);

#endif  // VINDREL_CONV_CONV_PLAN_H_
