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
// two input codes give one output code. `no_code` holds the input's codes
// the encoding gives no output code, and `shared` those whose output code a
// lower one took.
struct CodeMapping {
  std::map<std::uint32_t, std::uint32_t> out_to_in;
  std::vector<std::uint32_t> no_code, shared;

  void add(std::uint32_t out, std::uint32_t in) {
    if (!out_to_in.emplace(out, in).second) shared.push_back(in);
  }
};

// Shift-JIS codes of the input (as they stand or by the JIS arithmetic):
// kept, or mapped through code page 932.
void map_sjis_codes(const Charset& charset, Encoding encoding,
                    const std::vector<std::uint32_t>& input_codes, CodeMapping& mapping) {
  for (std::uint32_t code : input_codes) {
    std::uint16_t sjis;
    std::uint32_t code_point;
    if (!get_charset_sjis(charset, code, sjis))
      mapping.no_code.push_back(code);
    else if (encoding == Encoding::SJIS)
      mapping.add(sjis, code);
    else if (get_charset_char(charset, code, code_point))
      mapping.add(code_point, code);
    else
      mapping.no_code.push_back(code);
  }
}

// The input's characters, each with its lowest input code: those it lists,
// or its codes' in their charset (a charset's codes are bytes).
std::map<std::uint32_t, std::uint32_t> get_input_chars(const SourceInfo& info,
                                                       const Charset& charset,
                                                       const std::vector<std::uint32_t>& input_codes,
                                                       CodeMapping& mapping) {
  std::map<std::uint32_t, std::uint32_t> input_of;
  if (charset.kind == CharsetKind::LISTED) {
    // A character a font lists for two glyphs is the first one's.
    for (const SourceChar& c : info.characters) input_of.emplace(c.code_point, c.code);
    return input_of;
  }
  for (std::uint32_t code : input_codes) {
    std::uint32_t code_point = code;
    if (!get_charset_char(charset, code, code_point))
      mapping.no_code.push_back(code);
    else if (!input_of.emplace(code_point, code).second)
      mapping.shared.push_back(code);
  }
  return input_of;
}

// The input's characters `input_of` at their output codes: their code
// points, or their codes in code page 932 (every code of a character
// getting its glyph). Counts the glyphs left without one: of a font that
// lists its characters, a glyph none of whose characters is kept; else, in
// Shift-JIS, a character code page 932 lacks.
void map_chars(const std::map<std::uint32_t, std::uint32_t>& input_of, bool listed,
               Encoding encoding, const std::vector<std::uint32_t>& input_codes,
               CodeMapping& mapping) {
  std::vector<std::uint32_t> coded;  // the characters the encoding has
  if (encoding == Encoding::UNICODE) {
    for (const auto& [code_point, code] : input_of) mapping.add(code_point, code);
  } else {
    for (bool double_byte : {false, true})
      for (const CodeChar& c : get_cp932_table(double_byte))
        if (auto found = input_of.find(c.code_point); found != input_of.end()) {
          mapping.add(c.code, found->second);
          coded.push_back(c.code_point);
        }
    std::sort(coded.begin(), coded.end());
  }
  if (listed) {
    std::vector<std::uint32_t> kept;
    for (const auto& entry : mapping.out_to_in) kept.push_back(entry.second);
    std::sort(kept.begin(), kept.end());
    for (std::uint32_t code : input_codes)
      if (!std::binary_search(kept.begin(), kept.end(), code)) mapping.no_code.push_back(code);
  } else if (encoding != Encoding::UNICODE) {
    for (const auto& entry : input_of)
      if (!std::binary_search(coded.begin(), coded.end(), entry.first))
        mapping.no_code.push_back(entry.second);
  }
}

// The mapping of the input's codes in `encoding`. Returns false and fills
// in `error` when they are of no charset known here and the encoding is not
// raw.
bool map_codes(const SourceInfo& info, Encoding encoding,
               const std::vector<std::uint32_t>& input_codes, CodeMapping& mapping,
               std::string& error) {
  // Output codes above FFFF are kept here; the plan leaves them out of
  // every output but BDF.
  if (encoding == Encoding::RAW) {
    for (std::uint32_t code : input_codes) mapping.add(code, code);
    return true;
  }
  const Charset charset = get_source_charset(info);
  switch (charset.kind) {
    case CharsetKind::UNKNOWN:
      error = info.charset_name.empty()
                  ? "the input's codes are not Unicode; give --encoding raw to keep them"
                  : "the input's codes are of encoding '" + info.charset_name +
                        "', which the converter does not know, and no glyph of them has a "
                        "character label; give --encoding raw to keep them";
      return false;
    case CharsetKind::UNICODE:
    case CharsetKind::CONVERTER:
    case CharsetKind::LISTED:
      map_chars(get_input_chars(info, charset, input_codes, mapping),
                charset.kind == CharsetKind::LISTED, encoding, input_codes, mapping);
      return true;
    default:
      map_sjis_codes(charset, encoding, input_codes, mapping);
      return true;
  }
}

}  // namespace

Encoding get_output_encoding(const PlanAsk& ask) {
  return ask.encoding_given ? ask.encoding : ask.output.encoding;
}

namespace {

// The output's type: --type's, else the type of an input's codes as
// stored; else the characters': where one kind of glyph has none of the
// other or four times as many, its type; else, many of both (said in
// `many_of_both`), single-byte for a bitmap font of half-width glyphs and
// double-byte for the rest.
bool is_double_byte(const PlanAsk& ask, const SourceInfo& info,
                    const std::map<std::uint32_t, std::uint32_t>& out_to_in, bool& many_of_both) {
  many_of_both = false;
  if (ask.type != CodeType::DEFAULT) return ask.type == CodeType::DOUBLE;
  if (info.sjis_as_stored) return info.stored_type == FONT_TYPE_DOUBLE;
  // By the characters: the glyphs that have a single-byte code, and those
  // that have double-byte ones alone.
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
  if (singles == 0 || doubles == 0) return doubles > 0;
  if (doubles >= 4 * singles) return true;
  if (singles >= 4 * doubles) return false;
  many_of_both = true;
  return info.scalable || !is_half_width(info.width, info.height);
}

// The codes the output holds: an output of mixed widths (BDF) every code
// unless --type asks for one; a single-byte font 00-FF; a double-byte font
// every code, but the double-byte ones alone in Shift-JIS of an input whose
// codes are not Shift-JIS as stored.
struct CodeSpace {
  bool every = false, double_byte = false, double_byte_codes = false;

  CodeSpace(const PlanAsk& ask, const CodePlan& plan, const SourceInfo& info)
      : every(ask.output.mixed_widths && ask.type == CodeType::DEFAULT),
        double_byte(plan.double_byte),
        double_byte_codes(plan.encoding == Encoding::SJIS && !info.sjis_as_stored) {}

  bool holds(std::uint32_t code) const {
    if (every) return true;
    return double_byte ? code > 0xFF || !double_byte_codes : code <= 0xFF;
  }
};

// Puts the mapped codes the output's space holds into the plan, counting
// the glyphs left out for want of space: only those none of whose codes is
// kept (a character of two codes in code page 932, a glyph of two
// characters, may have one in the space and one outside it).
void keep_codes_in_space(const std::map<std::uint32_t, std::uint32_t>& out_to_in,
                         const CodeSpace& space, CodePlan& plan) {
  std::vector<std::uint32_t> kept, dropped;
  for (const auto& [out, in] : out_to_in) {
    if (space.holds(out)) {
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
}

// The codes of --codes the sheet shows, and those counted as missing
// without a glyph: in Shift-JIS those code page 932 gives a character.
void set_asked_codes(const std::vector<CodeRange>& asked, const CodeSpace& space,
                     CodePlan& plan) {
  for (const CodeRange& range : asked)
    for (std::uint32_t code = range.start_code; code <= range.end_code; ++code) {
      if (!space.holds(code)) continue;
      plan.shown.push_back(code);
      std::uint32_t code_point;
      if (plan.encoding != Encoding::SJIS ||
          get_cp932_char(static_cast<std::uint16_t>(code), code_point))
        plan.counted.push_back(code);
    }
}

// The charset a BDF output names.
void set_bdf_charset(const SourceInfo& info, CodePlan& plan) {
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
}

}  // namespace

bool plan_codes(const PlanAsk& ask, const SourceInfo& info,
                const std::vector<std::uint32_t>& input_codes, CodePlan& plan, std::string& error) {
  plan = CodePlan{};
  plan.encoding = get_output_encoding(ask);
  CodeMapping mapping;
  if (!map_codes(info, plan.encoding, input_codes, mapping, error)) return false;
  std::map<std::uint32_t, std::uint32_t>& out_to_in = mapping.out_to_in;
  // With --codes these glyphs, of no code of their own, were not asked for.
  if (ask.codes.empty()) {
    std::sort(mapping.no_code.begin(), mapping.no_code.end());
    std::sort(mapping.shared.begin(), mapping.shared.end());
    plan.no_code = static_cast<int>(mapping.no_code.size());
    plan.shared_code = static_cast<int>(mapping.shared.size());
    plan.no_code_list = std::move(mapping.no_code);
    plan.shared_list = std::move(mapping.shared);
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

  plan.double_byte = is_double_byte(ask, info, out_to_in, plan.many_of_both);
  const CodeSpace space(ask, plan, info);
  keep_codes_in_space(out_to_in, space, plan);
  if (plan.double_byte && ask.codes.empty() && plan.codes.empty()) {
    // Its glyphs' codes are single-byte ones, or it has none in this encoding.
    error = std::string("no glyph of the input has a code in this encoding; try ") +
            (plan.out_of_space > 0 ? "--type single" : "--encoding raw or unicode");
    return false;
  }
  plan.whole_rows = ask.codes.empty();
  set_asked_codes(asked, space, plan);
  set_bdf_charset(info, plan);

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
