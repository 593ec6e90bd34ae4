/* UTF-8: characters of every length at their edges, and each way a sequence
 * can be broken, each maximal broken part one U+FFFD. */
#include <string.h>

#include "check.h"
#include "vfontx.h"

/* Runs vfx_utf8_next over whole texts and checks the characters it gives, how far it moves the
   position and how it reports the end. A table covers valid sequences at the limits of each length
   and the ways they can break. A second test stays at the end, and a third encodes every scalar
   value itself and reads it back. */
#define UTF8_TEST_C_HEADER_KEYWORD "$Header: firmware/tests/utf8_test.c 1.1 $"
#define UTF8_TEST_C_REVISION_KEYWORD "$Revision: 1.1 $"

#define R VFX_REPLACEMENT

struct utf8_case {
  const char *what;
  const char *bytes;
  /* Given apart from the bytes, because some texts hold zero bytes and strlen would stop there. */
  size_t length;
  uint32_t chars[12];
  unsigned count;
};

/* Each R is one broken part. E3 81 is a good beginning cut short, so it gives one R. In E0 9F BF
   the 9F cannot follow E0, so E0 is broken alone, and the two bytes after it are each broken too:
   three in all. */
static const struct utf8_case CASES[] = {
    {"nothing", "", 0, {0}, 0},
    {"a zero byte", "\0", 1, {0}, 1},
    {"ASCII", "Az~", 3, {0x41, 0x7A, 0x7E}, 3},
    {"one byte, the last", "\x7F", 1, {0x7F}, 1},
    {"two bytes, the first", "\xC2\x80", 2, {0x80}, 1},
    {"two bytes, the last", "\xDF\xBF", 2, {0x7FF}, 1},
    {"three bytes, the first", "\xE0\xA0\x80", 3, {0x800}, 1},
    {"three bytes, the last below the surrogates", "\xED\x9F\xBF", 3, {0xD7FF}, 1},
    {"three bytes, the first above the surrogates", "\xEE\x80\x80", 3, {0xE000}, 1},
    {"three bytes, the last", "\xEF\xBF\xBF", 3, {0xFFFF}, 1},
    {"four bytes, the first", "\xF0\x90\x80\x80", 4, {0x10000}, 1},
    {"four bytes, the last", "\xF4\x8F\xBF\xBF", 4, {0x10FFFF}, 1},
    {"a line of kanji, digits and a sign", "\xE6\xB8\xA9\xE5\xBA\xA6 23.5\xE2\x84\x83 OK", 17,
     {0x6E29, 0x5EA6, 0x20, 0x32, 0x33, 0x2E, 0x35, 0x2103, 0x20, 0x4F, 0x4B}, 11},
    {"overlong in two bytes, C0", "\xC0\x80", 2, {R, R}, 2},
    {"overlong in two bytes, C1", "\xC1\xBF", 2, {R, R}, 2},
    {"overlong in three bytes", "\xE0\x9F\xBF", 3, {R, R, R}, 3},
    {"overlong in four bytes", "\xF0\x8F\xBF\xBF", 4, {R, R, R, R}, 4},
    {"overlong zero in four bytes", "\xF0\x80\x80\x80", 4, {R, R, R, R}, 4},
    {"the first surrogate", "\xED\xA0\x80", 3, {R, R, R}, 3},
    {"the last surrogate", "\xED\xBF\xBF", 3, {R, R, R}, 3},
    {"a surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", 6, {R, R, R, R, R, R}, 6},
    {"above U+10FFFF from F4", "\xF4\x90\x80\x80", 4, {R, R, R, R}, 4},
    {"above U+10FFFF from F5", "\xF5\x80\x80\x80", 4, {R, R, R, R}, 4},
    {"bytes FE and FF", "\xFE\xFF", 2, {R, R}, 2},
    {"a continuation byte alone", "\x80" "A\xBF", 3, {R, 0x41, R}, 3},
    {"two bytes cut off at the end", "A\xC3", 2, {0x41, R}, 2},
    {"three bytes cut off after one", "\xE3", 1, {R}, 1},
    {"three bytes cut off after two", "\xE3\x81", 2, {R}, 1},
    {"four bytes cut off after three", "\xF0\x9F\x98", 3, {R}, 1},
    {"a sequence cut by ASCII", "\xE3\x81" "A", 3, {R, 0x41}, 2},
    {"a sequence cut by another's start", "\xF0\x9F\xE3\x81\x82", 5, {R, 0x3042}, 2},
    {"a lead byte after a full sequence", "\xC3\xA9\xC3", 3, {0xE9, R}, 2},
    {"a zero byte inside the text", "\xE3\x81\x82" "\0\x41", 5,
     {0x3042, 0, 0x41}, 3},
};

static void characters_and_broken_sequences(void) {
  unsigned i, n;
  for (i = 0; i < sizeof CASES / sizeof CASES[0]; ++i) {
    const struct utf8_case *c = &CASES[i];
    const char *at = c->bytes, *end = c->bytes + c->length;
    /* Longer than any expected list, so surplus characters are seen. If VFX_END never comes, the
       loop stops at 16 and the count check fails. */
    uint32_t got[16];
    check_case("%s", c->what);
    for (n = 0; n < 16; ++n) {
      const char *before = at;
      got[n] = vfx_utf8_next(&at, end);
      if (got[n] == VFX_END) {
        /* The end is not a character: it is not counted in n, and the position must stay put. */
        CHECK(at == before);
        break;
      }
      /* Broken input too must use up at least one byte, or a caller looping until VFX_END would
         never finish, and it must not step past the end. */
      CHECK(at > before && at <= end);
    }
    CHECK(n == c->count);
    CHECK(at == end);
    CHECK(memcmp(got, c->chars, c->count * sizeof got[0]) == 0);
  }
}

static void the_end_stays_the_end(void) {
  const char text[] = "\xE3\x81\x82";
  const char *at = text + 3;
  CHECK(vfx_utf8_next(&at, text + 3) == VFX_END);
  CHECK(vfx_utf8_next(&at, text + 3) == VFX_END && at == text + 3);
  /* An end before the text is at its end too. */
  at = text + 2;
  /* Comparing the two pointers for equality alone would miss this case and read on. */
  CHECK(vfx_utf8_next(&at, text + 1) == VFX_END && at == text + 2);
}

static void every_code_point_round_trips(void) {
  /* Each scalar value, written as UTF-8 here, reads back whole. */
  uint32_t c, wrong = 0;
  for (c = 0; c <= 0x10FFFF; ++c) {
    char bytes[4];
    const char *at = bytes;
    size_t n;
    /* Surrogates are not scalar values; their three-byte forms are broken sequences, which the
       table covers. */
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x80) {
      bytes[0] = (char)c;
      n = 1;
    } else if (c < 0x800) {
      bytes[0] = (char)(0xC0 | c >> 6);
      bytes[1] = (char)(0x80 | (c & 0x3F));
      n = 2;
    } else if (c < 0x10000) {
      /* The lead byte carries the top bits and each later byte six more. U+3042 gives 0xE0 | 3,
         0x80 | 1 and 0x80 | 2, that is E3 81 82. */
      bytes[0] = (char)(0xE0 | c >> 12);
      bytes[1] = (char)(0x80 | (c >> 6 & 0x3F));
      bytes[2] = (char)(0x80 | (c & 0x3F));
      n = 3;
    } else {
      bytes[0] = (char)(0xF0 | c >> 18);
      bytes[1] = (char)(0x80 | (c >> 12 & 0x3F));
      bytes[2] = (char)(0x80 | (c >> 6 & 0x3F));
      bytes[3] = (char)(0x80 | (c & 0x3F));
      n = 4;
    }
    /* Both the value and the distance moved must be right. Failures are only counted here, so that
       one check after the loop answers for more than a million characters; it does not say which
       one failed. */
    if (vfx_utf8_next(&at, bytes + n) != c || at != bytes + n) ++wrong;
  }
  CHECK(wrong == 0);
}

const struct test utf8_tests[] = {
    {"Utf8.CharactersAndBrokenSequences", characters_and_broken_sequences},
    {"Utf8.TheEndStaysTheEnd", the_end_stays_the_end},
    {"Utf8.EveryCodePointRoundTrips", every_code_point_round_trips},
};
const unsigned utf8_test_count = sizeof utf8_tests / sizeof utf8_tests[0];
