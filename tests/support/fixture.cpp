/*
 * Compares two byte strings for the tests and, when they differ, scans from the start so a failure
 * names one offset.
 */
#include "fixture.h"

namespace fixture {

namespace {

[[maybe_unused]] const char MODULE_HEADER_KEYWORD[] = "$Header: tests/support/fixture.cpp 1.1 $";
[[maybe_unused]] const char MODULE_REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

testing::AssertionResult same_bytes(const std::string& expected,
                                    const std::string& actual) {
  if (expected == actual) return testing::AssertionSuccess();
  std::size_t at = 0;
  // Stops at the shorter length too, so "abc" against "abcd" reports offset 3.
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
    ++at;
  return testing::AssertionFailure()
         << "expected " << expected.size() << " bytes, got " << actual.size()
         << "; first difference at offset " << at;
}

}  // namespace fixture
