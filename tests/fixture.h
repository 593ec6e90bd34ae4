// Fixture fonts for the tests: the project's font builder, which knows
// nothing of the tool's own code, and the GoogleTest helpers that compare
// what the tool wrote with what it must write.
#ifndef VINDREL_TESTS_FIXTURE_H_
#define VINDREL_TESTS_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "font_builder.h"

namespace fixture {

using namespace builder;

/// Passes when the two byte strings are equal; otherwise tells their sizes
/// and the first offset where they differ, not the bytes themselves.
testing::AssertionResult same_bytes(const std::string& expected,
                                    const std::string& actual);

}  // namespace fixture

#endif  // VINDREL_TESTS_FIXTURE_H_
