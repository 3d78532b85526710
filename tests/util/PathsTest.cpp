/*
 * Checks conversion between full file names and names stored relative to a case folder in both
 * directions, the reading of stored names by case-file version, and splitting a name into folder,
 * file name and extension. One table drives both directions, and separate tests cover names that
 * must pass through unchanged.
 */
#include <gtest/gtest.h>

#include "case/CaseFile.h"
#include "util/Paths.h"

using namespace tavro;

// A base folder, a full name, and the relative name that is stored for it.
struct PathCase {
  const char* base;
  const char* full;
  const char* relative;
};

// Stored names: what is written for a full name, and what it reads back as.
const PathCase kPaths[] = {
    {"/home/a/cases", "/home/a/data/x.dat", "../data/x.dat"},
    {"/home/a/cases", "/home/a/cases/in/p.dat", "in/p.dat"},
    {"/x/case", "/x/case_data/f.dat", "../case_data/f.dat"},
    {"/x/case_data", "/x/case/f.dat", "../case/f.dat"},
    {"/home/a/cases", "/opt/x.dat", "../../../opt/x.dat"},
    {"/ab", "/ab/c.dat", "c.dat"},
    {"/ab", "/abc.dat", "../abc.dat"},
    {"/", "/x.dat", "x.dat"},
    {"/home/a/cases/", "/home/a/cases/x.dat", "x.dat"},
    {"/home/A/cases", "/home/a/cases/x.dat", "../../a/cases/x.dat"},
    {"C:/Cases", "c:/cases/sub/x.dat", "sub/x.dat"},
};

// Base and full name are matched by whole folder names, not by characters: "/x/case" is not a
// prefix of "/x/case_data", and "/ab" is not a prefix of "/abc.dat". POSIX names match
// case-sensitively, while the drive-letter row matches ignoring case. Reading back is checked only
// for bases that start with "/".
TEST(PathsTest, RelativeNamesAndBack) {
  for (const auto& p : kPaths) {
    EXPECT_EQ(GetRelativeDirectory(p.base, p.full), p.relative) << p.base << " " << p.full;
    if (std::string(p.base).starts_with("/")) {
      EXPECT_EQ(GetAbsoluteDirectory(p.base, p.relative), p.full) << p.base << " " << p.relative;
    }
  }
}

// Empty names, drive-letter names under a POSIX base, the base itself and names that are already
// relative come back unchanged. Reading back clamps at the root: "/home/a" with "../../../x.dat"
// gives "/x.dat".
TEST(PathsTest, NamesThatStayAsTheyAre) {
  EXPECT_EQ(GetRelativeDirectory("/home/a", ""), "");
  EXPECT_EQ(GetRelativeDirectory("/home/a", "C:/data/x.dat"), "C:/data/x.dat");
  EXPECT_EQ(GetRelativeDirectory("/home/a", "/home/a"), "/home/a");
  EXPECT_EQ(GetRelativeDirectory("/home/a", "data/x.dat"), "data/x.dat");
  EXPECT_EQ(GetAbsoluteDirectory("/home/a", "/abs/x.dat"), "/abs/x.dat");
  EXPECT_EQ(GetAbsoluteDirectory("/home/a", "C:/d/x.dat"), "C:/d/x.dat");
  EXPECT_EQ(GetAbsoluteDirectory("/ab", "x.dat"), "/ab/x.dat");
  EXPECT_EQ(GetAbsoluteDirectory("C:/", "x.dat"), "C:/x.dat");
  EXPECT_EQ(GetAbsoluteDirectory("/home/a", "../../../x.dat"), "/x.dat");
  EXPECT_EQ(GetAbsoluteDirectory("/home/a", ""), "");
}

// Backslashes in a stored name become slashes, and a blank or empty name gives an empty result.
// The second argument selects the rule: with 221 names are resolved from the case folder, with 121
// from the program folder.
TEST(PathsTest, NamesReadFromACaseFile) {
  const std::string base = "/home/a/cases", exe = "/opt/tavro";
  EXPECT_EQ(ConvertToFullPathName("../data/x.dat", 221, base, exe), "/home/a/data/x.dat");
  EXPECT_EQ(ConvertToFullPathName("data\\x.dat", 221, base, exe), "/home/a/cases/data/x.dat");
  EXPECT_EQ(ConvertToFullPathName("/abs/x.dat", 221, base, exe), "/abs/x.dat");
  EXPECT_EQ(ConvertToFullPathName(" ", 221, base, exe), "");
  EXPECT_EQ(ConvertToFullPathName("", 221, base, exe), "");
  // Before 1.22 names were kept relative to the program folder.
  EXPECT_EQ(ConvertToFullPathName("Examples\\x.dat", 121, base, exe), "/opt/tavro/Examples/x.dat");
}

// A file in the root keeps "/" as its folder, a bare name has an empty folder, and the extension
// is taken only from the last name part, so the dot in "a.b" never counts.
TEST(PathsTest, FileNameParts) {
  EXPECT_EQ(ExtractFileDir("/home/a/x.in"), "/home/a");
  EXPECT_EQ(ExtractFileDir("/x.in"), "/");
  EXPECT_EQ(ExtractFileDir("x.in"), "");
  EXPECT_EQ(ExtractFileName("/home/a/x.in"), "x.in");
  EXPECT_EQ(ExtractFileExt("/home/a.b/x.in"), ".in");
  EXPECT_EQ(ExtractFileExt("/home/a.b/x"), "");
}
