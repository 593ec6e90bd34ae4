// The look-alikes of code page 932: seven codes for which JIS-minded
// mappings of Shift-JIS (and the characters' Unicode names) give one
// character and code page 932 another that looks the same. A font's glyph
// at such a code draws both, so the converter's maps, its --text and the
// viewer's --coverage take either for the code.
//
//   code  JIS side                     code page 932
//   815C  U+2014 EM DASH               U+2015 HORIZONTAL BAR
//   8160  U+301C WAVE DASH             U+FF5E FULLWIDTH TILDE
//   8161  U+2016 DOUBLE VERTICAL LINE  U+2225 PARALLEL TO
//   817C  U+2212 MINUS SIGN            U+FF0D FULLWIDTH HYPHEN-MINUS
//   8191  U+00A2 CENT SIGN             U+FFE0 FULLWIDTH CENT SIGN
//   8192  U+00A3 POUND SIGN            U+FFE1 FULLWIDTH POUND SIGN
//   81CA  U+00AC NOT SIGN              U+FFE2 FULLWIDTH NOT SIGN
#ifndef VINDREL_TEXT_LOOKALIKES_H_
#define VINDREL_TEXT_LOOKALIKES_H_

#include <cstdint>

// Version keywords of this header.
inline constexpr char LOOKALIKES_H_HEADER_KEYWORD[] = "$Header: src/text/lookalikes.h 1.1 $";
inline constexpr char LOOKALIKES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// A code's two characters: the JIS side's and code page 932's.
struct Lookalike {
  std::uint32_t jis, cp932;
};

/// The seven pairs, in the order of their codes (above).
inline constexpr Lookalike LOOKALIKES[] = {
    {0x2014, 0x2015}, {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D},
    {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2},
};

/// Sets `cp932` to the character code page 932 gives the code of the
/// JIS-side character `jis`. Returns false, `cp932` untouched, for a
/// character of no pair's JIS side.
inline bool get_cp932_lookalike(std::uint32_t jis, std::uint32_t& cp932) {
  for (const Lookalike& pair : LOOKALIKES)
    if (pair.jis == jis) {
      cp932 = pair.cp932;
      return true;
    }
  return false;
}

/// Sets `jis` to the JIS-side character of the code that code page 932
/// gives `cp932`. Returns false, `jis` untouched, for a character of no
/// pair's code page 932 side.
inline bool get_jis_lookalike(std::uint32_t cp932, std::uint32_t& jis) {
  for (const Lookalike& pair : LOOKALIKES)
    if (pair.cp932 == cp932) {
      jis = pair.jis;
      return true;
    }
  return false;
}

#endif  // VINDREL_TEXT_LOOKALIKES_H_
