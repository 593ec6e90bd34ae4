// The code plan; its rules are listed in conv_plan.h.
#include "conv/conv_plan.h"

#include <algorithm>
#include <map>

#include "conv/model/charset.h"
#include "conv/model/conv_codes.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/conv_plan.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The ranges as sorted ranges that neither overlap nor touch.
std::vector<CodeRange> merged(std::vector<CodeRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const CodeRange& a, const CodeRange& b) { return a.start_code < b.start_code; });
  std::vector<CodeRange> out;
  for (const CodeRange& range : ranges) {
    if (!out.empty() && std::uint32_t{range.start_code} <= std::uint32_t{out.back().end_code} + 1)
      out.back().end_code = std::max(out.back().end_code, range.end_code);
    else
      out.push_back(range);
  }
  return out;
}

// True when one of the sorted ranges of merged() holds `code`.
bool in_ranges(std::uint32_t code, const std::vector<CodeRange>& ranges) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), code,
                                [](std::uint32_t c, const CodeRange& r) { return c < r.start_code; });
  return after != ranges.begin() && code <= std::prev(after)->end_code;
}

// The output codes the encoding gives the input's codes, each with the
// input's code for it, in output code order; the first entry stays where
// two input codes give one output code. Adds to `no_code` the input's codes
// the encoding gives no output code, and to `shared` those whose output code
// a lower one took.
bool map_codes(const SourceInfo& info, Encoding encoding,
               const std::vector<std::uint32_t>& input_codes,
               std::map<std::uint32_t, std::uint32_t>& out_to_in,
               std::vector<std::uint32_t>& no_code, std::vector<std::uint32_t>& shared,
               std::string& error) {
  // Output codes above FFFF are kept here; the plan leaves them out of
  // every output but BDF.
  auto add = [&](std::uint32_t out, std::uint32_t in) {
    if (!out_to_in.emplace(out, in).second) shared.push_back(in);
  };
  if (encoding == Encoding::RAW) {
    for (std::uint32_t code : input_codes) add(code, code);
    return true;
  }
  const Charset charset = get_source_charset(info);
  switch (charset.kind) {
    case CharsetKind::UNKNOWN:
      error = "the input's codes are not Unicode; give --encoding raw to keep them";
      return false;
    case CharsetKind::UNICODE:
    case CharsetKind::CONVERTER:
    case CharsetKind::LISTED:
      break;
    default:  // Shift-JIS codes: kept, or mapped through code page 932
      for (std::uint32_t code : input_codes) {
        std::uint16_t sjis;
        std::uint32_t code_point;
        if (!get_charset_sjis(charset, code, sjis))
          no_code.push_back(code);
        else if (encoding == Encoding::SJIS)
          add(sjis, code);
        else if (get_charset_char(charset, code, code_point))
          add(code_point, code);
        else
          no_code.push_back(code);
      }
      return true;
  }
  // Characters: each one's lowest input code. A charset's codes are bytes.
  std::map<std::uint32_t, std::uint32_t> input_of;
  if (charset.kind == CharsetKind::LISTED)
    // A character a font lists for two glyphs is the first one's.
    for (const SourceChar& c : info.characters) input_of.emplace(c.code_point, c.code);
  else
    for (std::uint32_t code : input_codes) {
      std::uint32_t code_point = code;
      if (!get_charset_char(charset, code, code_point)) {
        no_code.push_back(code);
        continue;
      }
      if (!input_of.emplace(code_point, code).second) shared.push_back(code);
    }
  std::vector<std::uint32_t> coded;  // the characters the encoding has
  if (encoding == Encoding::UNICODE) {
    for (const auto& [code_point, code] : input_of) add(code_point, code);
  } else {
    for (bool double_byte : {false, true})
      for (const CodeChar& c : get_cp932_table(double_byte)) {
        auto found = input_of.find(c.code_point);
        if (found == input_of.end()) continue;
        add(c.code, found->second);
        coded.push_back(c.code_point);
      }
    std::sort(coded.begin(), coded.end());
  }
  if (charset.kind == CharsetKind::LISTED) {
    // A glyph the font lists several characters for is left out only when
    // none of them is kept, and so is a glyph it lists none for.
    std::vector<std::uint32_t> kept;
    for (const auto& entry : out_to_in) kept.push_back(entry.second);
    std::sort(kept.begin(), kept.end());
    for (std::uint32_t code : input_codes)
      if (!std::binary_search(kept.begin(), kept.end(), code)) no_code.push_back(code);
  } else if (encoding != Encoding::UNICODE) {
    for (const auto& entry : input_of)
      if (!std::binary_search(coded.begin(), coded.end(), entry.first))
        no_code.push_back(entry.second);
  }
  return true;
}

// The plan's type without --type and FONTX2 codes, by the characters: the
// planned glyphs that have a single-byte code and those that have only
// double-byte ones. Where one kind has four times as many glyphs as the
// other, or the other has none, the font is of its type; else it has many
// of both, and is single-byte when its glyphs are half-width (a bitmap
// font's widest advance under three quarters of its line), double-byte
// else.
bool is_double_by_characters(const SourceInfo& info,
                             const std::map<std::uint32_t, std::uint32_t>& out_to_in,
                             bool& many_of_both) {
  std::vector<std::uint32_t> single, any;  // input codes
  for (const auto& [out, in] : out_to_in) {
    any.push_back(in);
    if (out <= 0xFF) single.push_back(in);
  }
  for (std::vector<std::uint32_t>* codes : {&single, &any}) {
    std::sort(codes->begin(), codes->end());
    codes->erase(std::unique(codes->begin(), codes->end()), codes->end());
  }
  const std::size_t singles = single.size(), doubles = any.size() - single.size();
  many_of_both = false;
  if (singles == 0 || doubles == 0) return doubles > 0;
  if (doubles >= 4 * singles) return true;
  if (singles >= 4 * doubles) return false;
  many_of_both = true;
  return info.scalable || !is_half_width(info.width, info.height);
}

}  // namespace

Encoding get_output_encoding(const PlanAsk& ask) {
  return ask.encoding_given ? ask.encoding : ask.output.encoding;
}

bool plan_codes(const PlanAsk& ask, const SourceInfo& info,
                const std::vector<std::uint32_t>& input_codes, CodePlan& plan, std::string& error) {
  plan = CodePlan{};
  plan.encoding = get_output_encoding(ask);
  std::map<std::uint32_t, std::uint32_t> out_to_in;
  std::vector<std::uint32_t> no_code, shared;
  if (!map_codes(info, plan.encoding, input_codes, out_to_in, no_code, shared, error))
    return false;
  // With --codes these glyphs, of no code of their own, were not asked for.
  if (ask.codes.empty()) {
    std::sort(no_code.begin(), no_code.end());
    std::sort(shared.begin(), shared.end());
    plan.no_code = static_cast<int>(no_code.size());
    plan.shared_code = static_cast<int>(shared.size());
    plan.no_code_list = std::move(no_code);
    plan.shared_list = std::move(shared);
  }
  const std::vector<CodeRange> asked = merged(ask.codes);
  if (!asked.empty())
    for (auto it = out_to_in.begin(); it != out_to_in.end();)
      it = in_ranges(it->first, asked) ? std::next(it) : out_to_in.erase(it);

  // FONTX2 codes have 16 bits; an output of wide codes (BDF) holds any.
  if (!ask.output.wide_codes)
    for (auto it = out_to_in.lower_bound(0x10000); it != out_to_in.end(); ++plan.beyond_16_bits) {
      plan.beyond_list.push_back(it->first);
      it = out_to_in.erase(it);
    }

  if (ask.type != CodeType::DEFAULT)
    plan.double_byte = ask.type == CodeType::DOUBLE;
  else if (info.sjis_as_stored)
    plan.double_byte = info.stored_type == FONT_TYPE_DOUBLE;
  else
    plan.double_byte = is_double_by_characters(info, out_to_in, plan.many_of_both);

  // An output of mixed widths (BDF) holds codes of every type unless
  // --type asks for one.
  const bool sjis_of_another_font = plan.encoding == Encoding::SJIS && !info.sjis_as_stored;
  auto in_space = [&](std::uint32_t code) {
    if (ask.output.mixed_widths && ask.type == CodeType::DEFAULT) return true;
    return plan.double_byte ? code > 0xFF || !sjis_of_another_font : code <= 0xFF;
  };
  // A glyph is left out for want of space only when none of its codes is
  // kept: a character of two codes in code page 932, a glyph of two
  // characters, may have one in the output's space and one outside it.
  std::vector<std::uint32_t> kept, dropped;
  for (const auto& [out, in] : out_to_in) {
    if (in_space(out)) {
      plan.codes.push_back({out, in});
      kept.push_back(in);
    } else {
      dropped.push_back(in);
    }
  }
  std::sort(kept.begin(), kept.end());
  std::sort(dropped.begin(), dropped.end());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  for (std::uint32_t in : dropped)
    if (!std::binary_search(kept.begin(), kept.end(), in)) plan.out_of_space_list.push_back(in);
  plan.out_of_space = static_cast<int>(plan.out_of_space_list.size());
  if (plan.double_byte && ask.codes.empty() && plan.codes.empty()) {
    // Its glyphs' codes are single-byte ones, or it has none in this encoding.
    error = std::string("no glyph of the input has a code in this encoding; try ") +
            (plan.out_of_space > 0 ? "--type single" : "--encoding raw or unicode");
    return false;
  }

  plan.whole_rows = ask.codes.empty();
  for (const CodeRange& range : asked)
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
  } else if (plan.encoding == Encoding::RAW && info.sjis_as_stored) {
    plan.charset_registry = "FONTX2";
    plan.charset_encoding = "RAW";
  } else if (plan.encoding == Encoding::RAW && !info.charset_registry.empty()) {
    plan.charset_registry = info.charset_registry;
    plan.charset_encoding = info.charset_encoding;
  }

  // The input's areas, of its own codes: for every output where they stand
  // (a yaff text's), else (a FONTX2 font's) for an output that keeps them,
  // its text (its other outputs have the runs of its codes, as they always
  // had).
  if (plan.double_byte && (info.areas_stand || ask.output.keeps_areas) &&
      std::all_of(plan.codes.begin(), plan.codes.end(),
                  [](const CodePair& pair) { return pair.out == pair.in; }))
    plan.areas = info.areas;
  return true;
}

bool get_wanted_input_codes(const PlanAsk& ask, const SourceInfo& info,
                            std::vector<std::uint32_t>& wanted) {
  wanted.clear();
  if (ask.codes.empty()) return false;
  // map_codes() gives every code its output code before --codes picks some:
  // only codes whose output code is asked for can stay.
  const Encoding encoding = get_output_encoding(ask);
  const std::vector<CodeRange> asked = merged(ask.codes);
  if (encoding != Encoding::RAW && get_source_charset(info).kind != CharsetKind::UNICODE)
    return false;
  if (encoding == Encoding::SJIS) {
    for (bool double_byte : {false, true})
      for (const CodeChar& c : get_cp932_table(double_byte))
        if (in_ranges(c.code, asked)) wanted.push_back(c.code_point);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  } else {
    for (const CodeRange& range : asked)
      for (std::uint32_t code = range.start_code; code <= range.end_code; ++code)
        wanted.push_back(code);
  }
  return true;
}
