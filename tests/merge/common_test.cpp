#include "common.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string prog_name_of(std::string_view path) {
  std::string name = "stale";
  get_prog_name(name, path);
  return name;
}

std::string revision_of(std::string_view keyword) {
  std::string revision = "stale";
  get_revision(revision, keyword);
  return revision;
}

TEST(GetProgName, DosPaths) {
  EXPECT_EQ("vindrel", prog_name_of("C:\\TOOLS\\VINDREL.EXE"));
  EXPECT_EQ("vindrel", prog_name_of("A:VINDREL.EXE"));
  EXPECT_EQ("vindrel", prog_name_of("VINDREL"));
  EXPECT_EQ("x", prog_name_of("C:\\BIN\\X.Y.EXE"));
  EXPECT_EQ("", prog_name_of("C:\\TOOLS\\"));
  EXPECT_EQ("", prog_name_of(""));
  // Only a letter before the colon is a drive.
  EXPECT_EQ("1:vindrel", prog_name_of("1:VINDREL.EXE"));
}

TEST(GetProgName, UnixPaths) {
  EXPECT_EQ("vindrel", prog_name_of("./build/vindrel"));
  EXPECT_EQ("vindrel", prog_name_of("/usr/local/bin/vindrel"));
  EXPECT_EQ("vindrel", prog_name_of("C:/Tools\\Bin/Vindrel.exe"));
  EXPECT_EQ("", prog_name_of("/usr/bin/.hidden"));
}

TEST(GetProgName, KeepsLongNames) {
  EXPECT_EQ("a-very-long-program-name-indeed",
            prog_name_of("/opt/A-Very-Long-Program-Name-Indeed.exe"));
}

TEST(GetProgName, ShiftJisBytes) {
  // The second byte of 0x95 0x5C is a backslash to the separator search.
  EXPECT_EQ("", prog_name_of("C:\\TOOLS\\\x95\x5C.EXE"));
  // Lower-casing is byte by byte: the trail byte 0x41 becomes 0x61.
  EXPECT_EQ("\x83" "abc", prog_name_of("C:\\\x83" "ABC.EXE"));
  // A double-byte character is stepped over whole by the dot scan.
  EXPECT_EQ("\x88\x9f" "x", prog_name_of("\x88\x9f" "X.EXE"));
  // A lead byte before a byte that is no trail byte is a single byte.
  EXPECT_EQ("\x81", prog_name_of("\x81.EXE"));
}

TEST(ShiftJisBytes, LeadAndTrailRanges) {
  // Each range's ends and the bytes just outside them.
  struct { unsigned char byte; bool lead, trail; } cases[] = {
      {0x00, false, false}, {0x3F, false, false}, {0x40, false, true},
      {0x5C, false, true},  {0x7E, false, true},  {0x7F, false, false},
      {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},
      {0xA0, false, true},  {0xDF, false, true},  {0xE0, true, true},
      {0xFC, true, true},   {0xFD, false, false}, {0xFF, false, false},
  };
  for (auto c : cases) {
    EXPECT_EQ(c.lead, is_sjis_lead(c.byte)) << std::hex << int{c.byte};
    EXPECT_EQ(c.trail, is_sjis_trail(c.byte)) << std::hex << int{c.byte};
  }
}

TEST(GetRevision, Keywords) {
  EXPECT_EQ("1.1", revision_of("$Revision: 1.1 $"));
  EXPECT_EQ("12.40", revision_of("$Revision: 12.40 $"));
  EXPECT_EQ("ABCD", revision_of("ABCDEF"));
  EXPECT_EQ("", revision_of("$"));
  EXPECT_EQ("", revision_of("$Revision:$ "));
}

}  // namespace
