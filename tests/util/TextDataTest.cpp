/*
 * Tests the reading and writing of text data. A line is split into fields, and the fields become
 * numbers only when the needed ones are all finite. Files are written by atomic replacement and
 * read back as lines under any line-end style. Non-plain and oversized files are refused with a
 * message that starts with the file name. Each later test gets its own temporary folder, named
 * with the process id, which its destructor removes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "util/FileIO.h"
#include "util/TextData.h"

using namespace tavro;
using Fields = std::vector<std::string>;

// Fields are separated by a comma or by a run of blanks and tabs. Blanks next to a comma are
// dropped, while empty fields between or after commas are kept. Quotes group text, and a doubled
// quote inside them stands for one quote. A blank line yields no fields.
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
  // The array has two slots, so a line converts only if its first two fields are numbers; "0.5"
  // alone and a header line fail.
  std::array<double, 2> v{};
  EXPECT_TRUE(FieldsToNumbers(SplitDataLine("0.5, -100"), v));
  EXPECT_EQ(v[1], -100);
  EXPECT_FALSE(FieldsToNumbers(SplitDataLine("time, head"), v));
  EXPECT_FALSE(FieldsToNumbers(SplitDataLine("0.5"), v));
  EXPECT_FALSE(FieldsToNumbers(SplitDataLine(""), v));
  // A third field is never looked at, so trailing text after the needed numbers is allowed.
  EXPECT_TRUE(FieldsToNumbers(SplitDataLine("1 2 title"), v));  // only needed fields count
}

TEST(FileIOTest, LinesAtomicWriteAndErrors) {
  const auto dir = std::filesystem::temp_directory_path() / "tavro_fileio_test";
  // Leftovers from an earlier run are removed first, because the check below counts every entry in
  // the folder.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "a.txt";
  // CRLF and LF ends mix freely, an empty line is kept, and a last line with no line end is still
  // read.
  WriteFileAtomic(file, "one\r\ntwo\n\nfour");
  EXPECT_EQ(ReadLines(file), (Fields{"one", "two", "", "four"}));
  WriteFileAtomic(file, "x\n");
  EXPECT_EQ(ReadLines(file), Fields{"x"});
  // The folder must hold exactly one entry, the target itself, after two replacements.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
      << "no temporary file is left behind";

  EXPECT_THROW(ReadLines(dir / "missing.txt"), FileError);
  EXPECT_THROW(ReadLines(dir), FileError);
  EXPECT_THROW(WriteFileAtomic(dir / "no" / "such" / "folder.txt", "x"), FileError);
  // The message must name the file that could not be read.
  try {
    ReadLines(dir / "missing.txt");
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

namespace {

// A fresh folder per test, removed at the end.
struct Folder {
  std::filesystem::path path;
  explicit Folder(const std::string& name)
      : path(std::filesystem::temp_directory_path() /
             (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path, ec);
  }
};

std::string ErrorOf(const std::filesystem::path& file) {
  try {
    ReadLines(file);
  } catch (const FileError& e) {
    return e.what();
  }
  // The marker contains none of the expected phrases, so a read that wrongly succeeds fails the
  // find below.
  return "(no error)";
}

}  // namespace

// Each of CR, LF and CRLF ends a line: "a\n\rb" has two ends, giving an empty line between, and
// "a\r\r\nb" is CR then CRLF. A final lone CR adds no empty line.
TEST(FileIOTest, EveryLineEndEndsALine) {
  Folder dir("tavro_line_ends");
  const struct {
    const char* text;
    Fields lines;
  } cases[] = {
      {"a\rb\rc", {"a", "b", "c"}},          // classic Mac
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},            // LF then a lone CR: two ends
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r", {"a"}},
  };
  for (const auto& c : cases) {
    WriteFileAtomic(dir.path / "x.txt", c.text);
    EXPECT_EQ(ReadLines(dir.path / "x.txt"), c.lines) << testing::PrintToString(c.text);
  }
}

// What is not a plain file of sensible size is refused at once, naming it: a FIFO would
// block, /dev/zero would grow the memory until it runs out.
TEST(FileIOTest, OnlyPlainFilesOfBoundedSizeAreRead) {
  Folder dir("tavro_not_plain");
  const auto fifo = dir.path / "pipe.csv";
  // Creating the FIFO must succeed, or the cases below would test nothing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big = dir.path / "big.csv";
  { std::ofstream(big).put('1'); }
  // One byte past the size limit.
  std::filesystem::resize_file(big, MaxTextFileBytes + 1);  // sparse: costs no disk
  const auto lines = dir.path / "lines.csv";
  // MaxTextFileLines + 1 line ends make one line too many. The write below this loop has exactly
  // the limit and is read in full, so the limit itself is allowed.
  WriteFileAtomic(lines, std::string(MaxTextFileLines + 1, '\n'));
  const struct {
    std::filesystem::path file;
    const char* why;
  } cases[] = {
      {fifo, "not a plain file"},
      {"/dev/zero", "not a plain file"},
      {big, "larger than 64 MB"},
      {lines, "more than 1048576 lines"},
      {dir.path, "is a folder"},
      {"", "names no file"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.file);
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the file's name.
    EXPECT_EQ(error.rfind(c.file.string(), 0), 0u) << error;  // the message starts with it
  }
  WriteFileAtomic(lines, std::string(MaxTextFileLines, '\n'));
  EXPECT_EQ(ReadLines(lines).size(), MaxTextFileLines);
}

TEST(SplitDataLineTest, NonFiniteNumbersDoNotConvert) {
  std::array<double, 2> v{};
  // NaN, infinities, values that overflow and hex forms are refused whether they are the first or
  // the second field.
  for (const char* field : {"nan", "NaN", "-nan", "inf", "-INF", "infinity", "1e309", "-2e400",
                            "0x1p3"}) {
    EXPECT_FALSE(FieldsToNumbers(SplitDataLine(std::string("1 ") + field), v)) << field;
    EXPECT_FALSE(FieldsToNumbers(SplitDataLine(std::string(field) + " 1"), v)) << field;
  }
  // The largest finite magnitudes still convert.
  EXPECT_TRUE(FieldsToNumbers(SplitDataLine("1e308 -1.7976931348623157e308"), v));
}

TEST(QuotedTest, LongTokensAreCut) {
  EXPECT_EQ(Quoted("ten"), "\"ten\"");
  EXPECT_EQ(Quoted(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");
  // 10 << 20 is 10485760 characters. Tokens longer than 80 characters are cut to 80, followed by
  // "..." and the full length, while exactly 80 are shown whole.
  const std::string shown = Quoted(std::string(10 << 20, 'x'));
  EXPECT_EQ(shown, "\"" + std::string(80, 'x') + "...\" (10485760 characters)");
}

// Two runs on two threads write their result files into one folder at once.
TEST(FileIOTest, AtomicWritesFromTwoThreadsDoNotCollide) {
  Folder dir("tavro_two_writers");
  std::atomic<int> failures{0};
  // Both threads replace the same shared file 300 times, each time followed by its own file, so
  // the replacements overlap in time.
  auto writer = [&](const std::string& own, char fill) {
    for (int i = 0; i < 300; ++i) {
      try {
        WriteFileAtomic(dir.path / "shared.csv", std::string(1000, fill));
        WriteFileAtomic(dir.path / own, std::to_string(i));
      } catch (const FileError&) {
        ++failures;
      }
    }
  };
  std::thread a(writer, "a.csv", 'a'), b(writer, "b.csv", 'b');
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  const std::string shared = ReadTextFile(dir.path / "shared.csv");
  // The shared file holds the whole text of one writer, never a mix of both.
  EXPECT_TRUE(shared == std::string(1000, 'a') || shared == std::string(1000, 'b'));
  // The own file holds the last index written, 299.
  EXPECT_EQ(ReadTextFile(dir.path / "a.csv"), "299");
  // Three entries remain: the shared file and the two own files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 3)
      << "no temporary file is left behind";
}
