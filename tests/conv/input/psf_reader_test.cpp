// The PC Screen Font reader's claim on an input's first bytes.
#include <gtest/gtest.h>

#include <string>

#include "conv/input/readers.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: tests/conv/input/psf_reader_test.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

TEST(ConsoleReaders, PsfIsClaimedByEitherMagic) {
  struct Case {
    std::string head;
    bool claimed;
  };
  const Case cases[] = {
      {std::string("\x36\x04\x02\x10", 4), true},
      {std::string("\x36\x04", 2), true},  // cut short: read, and refused as such
      {std::string("\x72\xB5\x4A\x86\0\0\0\0", 8), true},
      {std::string("\x72\xB5\x4A", 3), false},
      {std::string("\x36", 1), false},
      {std::string("\x04\x36", 2), false},
      {std::string("\x86\x4A\xB5\x72", 4), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.claimed, find_reader("PC Screen Font")->claims(c.head, "font.psf")) << c.head;
}

}  // namespace
