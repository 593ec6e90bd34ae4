// Fixture fonts for the tests: the project's font builder, which knows
// nothing of the tool's own code, and the GoogleTest helpers that compare
// what the tool wrote with what it must write.
#ifndef VINDREL_TESTS_FIXTURE_H_
#define VINDREL_TESTS_FIXTURE_H_

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <string>

#include "font_builder.h"

namespace fixture {

using namespace builder;

/// Passes when the two byte strings are equal; otherwise tells their sizes
/// and the first offset where they differ, not the bytes themselves.
testing::AssertionResult same_bytes(const std::string& expected,
                                    const std::string& actual);

/// Mounts a small tmpfs for the test's own files, where the machine allows
/// it (it needs root); `ok` tells whether it did.
struct Mount {
  explicit Mount(const std::filesystem::path& where, std::string options = "size=1m")
      : path(where), options(std::move(options)) {
    std::filesystem::create_directories(path);
    ok = mount("tmpfs", path.c_str(), "tmpfs", 0, this->options.c_str()) == 0;
  }
  ~Mount() {
    if (ok) umount(path.c_str());
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool remount_read_only() {
    return mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                 options.c_str()) == 0;
  }
  std::filesystem::path path;
  std::string options;
  bool ok = false;
};

}  // namespace fixture

#endif  // VINDREL_TESTS_FIXTURE_H_
