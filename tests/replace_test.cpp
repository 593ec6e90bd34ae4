/*
 * Checks that replace_font, here reporting through an error code, moves a work file over a font,
 * and that a refused move keeps the contents on both sides.
 */
#include "replace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.h"

namespace {

TEST(ReplaceFont, RenamesOverTarget) {
  fixture::TempDir dir;
  fixture::write_file(dir / "work", "new");
  fixture::write_file(dir / "font", "old");
  ASSERT_EQ(ERR_NONE, replace_font((dir / "work").c_str(), (dir / "font").c_str()));
  EXPECT_EQ("new", fixture::read_file(dir / "font"));
  EXPECT_FALSE(std::filesystem::exists(dir / "work"));
}

TEST(ReplaceFont, FailureLeavesBoth) {
  fixture::TempDir dir;
  fixture::write_file(dir / "work", "new");
  // A file cannot be renamed over a folder, which forces the failure.
  std::filesystem::create_directory(dir / "folder");
  fixture::write_file(dir / "folder" / "inside", "keep");
  EXPECT_EQ(ERR_WRITE,
            replace_font((dir / "work").c_str(), (dir / "folder").c_str()));
  EXPECT_EQ("new", fixture::read_file(dir / "work"));
  EXPECT_EQ("keep", fixture::read_file(dir / "folder" / "inside"));
  // A missing source gives the same code as an unusable target.
  EXPECT_EQ(ERR_WRITE, replace_font((dir / "missing").c_str(),
                                    (dir / "font").c_str()));
}

}  // namespace
