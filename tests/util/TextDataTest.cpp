#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "util/FileIO.h"
#include "util/TextData.h"

using namespace tavro;
using Fields = std::vector<std::string>;

TEST(SplitDataLineTest, CommasBlanksAndQuotes) {
  const struct {
    const char* line;
    Fields fields;
  } cases[] = {
      {"1,2,3", {"1", "2", "3"}},
      {"  1   2\t3  ", {"1", "2", "3"}},
      {"1, 2 ,3", {"1", "2", "3"}},
      {"1,,3", {"1", "", "3"}},
      {"1,", {"1", ""}},
      {"\"time (h)\",\"flux\"", {"time (h)", "flux"}},
      {"\"a \"\"b\"\"\", 2", {"a \"b\"", "2"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDataLine(c.line), c.fields) << c.line;
}

TEST(SplitDataLineTest, LinesWhoseFieldsDoNotConvertAreSkipped) {
  std::array<double, 2> v{};
  EXPECT_TRUE(FieldsToNumbers(SplitDataLine("0.5, -100"), v));
  EXPECT_EQ(v[1], -100);
  EXPECT_FALSE(FieldsToNumbers(SplitDataLine("time, head"), v));
  EXPECT_FALSE(FieldsToNumbers(SplitDataLine("0.5"), v));
  EXPECT_FALSE(FieldsToNumbers(SplitDataLine(""), v));
  EXPECT_TRUE(FieldsToNumbers(SplitDataLine("1 2 title"), v));  // only needed fields count
}

TEST(FileIOTest, LinesAtomicWriteAndErrors) {
  const auto dir = std::filesystem::temp_directory_path() / "tavro_fileio_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "a.txt";
  WriteFileAtomic(file, "one\r\ntwo\n\nfour");
  EXPECT_EQ(ReadLines(file), (Fields{"one", "two", "", "four"}));
  WriteFileAtomic(file, "x\n");
  EXPECT_EQ(ReadLines(file), Fields{"x"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
      << "no temporary file is left behind";

  EXPECT_THROW(ReadLines(dir / "missing.txt"), FileError);
  EXPECT_THROW(ReadLines(dir), FileError);
  EXPECT_THROW(WriteFileAtomic(dir / "no" / "such" / "folder.txt", "x"), FileError);
  try {
    ReadLines(dir / "missing.txt");
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}
