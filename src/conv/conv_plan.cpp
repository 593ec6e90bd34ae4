// The code plan; its rules are listed in conv_plan.h.
#include "conv_plan.h"

#include <algorithm>
#include <map>

#include "conv_codes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_plan.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

bool in_ranges(std::uint32_t code, const std::vector<CodeRange>& ranges) {
  for (const CodeRange& range : ranges)
    if (range.start_code <= code && code <= range.end_code) return true;
  return false;
}

// The output codes the encoding gives the input's codes, each with the
// input's code for it, in output code order; the first entry stays where
// two input codes give one output code.
bool map_codes(const SourceInfo& info, Encoding encoding,
               const std::vector<std::uint32_t>& input_codes,
               std::map<std::uint32_t, std::uint32_t>& out_to_in, std::string& error) {
  auto keep_as_they_are = [&] {
    for (std::uint32_t code : input_codes) out_to_in.emplace(code, code);
  };
  if (encoding == Encoding::RAW || (encoding == Encoding::SJIS && info.fontx2)) {
    keep_as_they_are();
    return true;
  }
  if (info.fontx2) {  // to Unicode, from a FONTX2 font's Shift-JIS codes
    for (std::uint32_t code : input_codes) {
      std::uint32_t code_point;
      if (code <= 0xFFFF && get_cp932_char(static_cast<std::uint16_t>(code), code_point))
        out_to_in.emplace(code_point, code);
    }
    return true;
  }
  if (!info.unicode) {
    error = "the input's codes are not Unicode; give --encoding raw to keep them";
    return false;
  }
  if (encoding == Encoding::UNICODE) {
    keep_as_they_are();
    return true;
  }
  std::vector<bool> held(0x110000, false);
  for (std::uint32_t code : input_codes)
    if (code < held.size()) held[code] = true;
  for (bool double_byte : {false, true})
    for (const CodeChar& c : get_cp932_table(double_byte))
      if (held[c.code_point]) out_to_in.emplace(c.code, c.code_point);
  return true;
}

}  // namespace

bool plan_codes(const ConvOptions& options, const SourceInfo& info,
                const std::vector<std::uint32_t>& input_codes, CodePlan& plan, std::string& error) {
  plan = CodePlan{};
  plan.encoding = options.format == OutputFormat::BDF && !options.encoding_given
                      ? Encoding::UNICODE
                      : options.encoding;
  std::map<std::uint32_t, std::uint32_t> out_to_in;
  if (!map_codes(info, plan.encoding, input_codes, out_to_in, error)) return false;
  if (!options.codes.empty())
    for (auto it = out_to_in.begin(); it != out_to_in.end();)
      it = in_ranges(it->first, options.codes) ? std::next(it) : out_to_in.erase(it);

  // FONTX2 codes have 16 bits; BDF holds any, and of every type unless
  // --type asks for one.
  const bool bdf = options.format == OutputFormat::BDF;
  if (!bdf)
    for (auto it = out_to_in.lower_bound(0x10000); it != out_to_in.end(); ++plan.beyond_16_bits)
      it = out_to_in.erase(it);

  if (options.type != CodeType::DEFAULT)
    plan.double_byte = options.type == CodeType::DOUBLE;
  else if (info.fontx2)
    plan.double_byte = info.fontx2_type == FONT_TYPE_DOUBLE;
  else if (!info.scalable && 4 * info.width < 3 * info.height)
    plan.double_byte = false;  // a font of half-width glyphs
  else
    plan.double_byte = !out_to_in.empty() && out_to_in.rbegin()->first > 0xFF;

  const bool sjis_of_another_font = plan.encoding == Encoding::SJIS && !info.fontx2;
  auto in_space = [&](std::uint32_t code) {
    if (bdf && options.type == CodeType::DEFAULT) return true;
    return plan.double_byte ? code > 0xFF || !sjis_of_another_font : code <= 0xFF;
  };
  for (const auto& [out, in] : out_to_in)
    if (in_space(out)) plan.codes.push_back({out, in});
  if (plan.double_byte && options.codes.empty() && plan.codes.empty()) {
    error = "no glyph of the input has a code in this encoding";
    return false;
  }

  plan.whole_rows = options.codes.empty();
  for (const CodeRange& range : options.codes)
    for (std::uint32_t code = range.start_code; code <= range.end_code; ++code) {
      if (!in_space(code)) continue;
      plan.shown.push_back(code);
      std::uint32_t code_point;
      if (plan.encoding != Encoding::SJIS ||
          get_cp932_char(static_cast<std::uint16_t>(code), code_point))
        plan.counted.push_back(code);
    }

  if (plan.encoding == Encoding::SJIS) {
    plan.charset_registry = "MICROSOFT";
    plan.charset_encoding = "CP932";
  } else if (plan.encoding == Encoding::RAW && info.fontx2) {
    plan.charset_registry = "FONTX2";
    plan.charset_encoding = "RAW";
  } else if (plan.encoding == Encoding::RAW && !info.charset_registry.empty()) {
    plan.charset_registry = info.charset_registry;
    plan.charset_encoding = info.charset_encoding;
  }

  // The input's areas, of its own codes: a yaff text's for every output, a
  // FONTX2 font's for its text (its other outputs have the runs of its
  // codes, as they always had).
  if (plan.double_byte && (info.yaff || options.format == OutputFormat::YAFF) &&
      std::all_of(plan.codes.begin(), plan.codes.end(),
                  [](const CodePair& pair) { return pair.out == pair.in; }))
    plan.areas = info.areas;
  return true;
}
