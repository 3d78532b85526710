/*
 * Tests the regression comparison of result files. CompareLines is checked line by line: a numeric
 * field may differ by one unit of its column's last written digit, while text, flags, counts and
 * the number of fields or lines must match. Describe's message text is checked too. StoreRun and
 * CompareRun are tried on a run folder in the temp directory: the run is stored, then compared
 * unchanged and from another folder, then altered to raise each kind of mismatch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ResultCompare.h"

using namespace tavro::regression;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Where = std::vector<std::pair<int, int>>;  // line, column of each mismatch

// Keeps only the (line, column) of each mismatch, in order, so cases check where differences are
// found without their message text.
Where Places(const std::vector<Mismatch>& ms) {
  Where w;
  for (const auto& m : ms) w.emplace_back(m.line, m.column);
  return w;
}

}  // namespace

// 0.2934 against 0.2935 differs by one unit, 0.0001, and passes; 0.2936 differs by 0.0002, above
// 0.0001 + 3e-6 * 0.2936 + 1e-12, and fails.
TEST(ResultCompareTest, FieldsWithinTheLastWrittenDigit) {
  const struct {
    const char* what;
    Lines expected, got;
    // Column 0 marks a line whose field count differs; a lost or extra line is reported at its own
    // line number.
    Where mismatches;
  } cases[] = {
      {"the last digit rounded the other way", {"0.2934, -160.1"}, {"0.2935, -160.2"}, {}},
      {"two units of the last digit", {"0.2934, -160.1"}, {"0.2936, -160.1"}, {{1, 1}}},
      {"a wider number shifts the blanks", {"  -99.9,  0.00"}, {" -100.0, -0.00"}, {}},
      {"a flag has no rounding unit", {"0.250, -1"}, {"0.250, 0"}, {{1, 2}}},
      {"a count of steps must not change", {"720.000, 360, 144733"}, {"720.000, 360, 144734"}, {{1, 3}}},
      {"the finest value of a column sets its unit",
       {"1.5", "0.266159428730903"}, {"1.6", "0.266159428730903"}, {{1, 1}}},
      {"round-off in a value written to 15 digits",
       {"0.266159428730903"}, {"0.266159428730911"}, {}},
      {"exponent form", {"1.25e-05"}, {"1.26e-05"}, {}},
      {"exponent form, two units", {"1.25e-05"}, {"1.27e-05"}, {{1, 1}}},
      {"units differ per kind of line",  // 0.0001 of the first line is no unit for the second
       {"0.0001, 1.0", "5.0"}, {"0.0001, 1.0", "5.1"}, {}},
      {"text must be equal", {"depth = 20.0cm"}, {"depth = 30.0cm"}, {{1, 1}}},
      {"not a number where one is stored", {"0.2934"}, {"nan"}, {{1, 1}}},
      {"a field lost", {"1.000, 0.1062, 0.0000"}, {"1.000, 0.1062"}, {{1, 0}}},
      {"a line lost", {"a", "1.000"}, {"a"}, {{2, 0}}},
      {"a line too many", {"a"}, {"a", "1.000"}, {{2, 0}}},
  };
  // The case's text names it when its places differ.
  for (const auto& k : cases)
    EXPECT_EQ(Places(CompareLines("f.csv", k.expected, k.got)), k.mismatches) << k.what;
}

TEST(ResultCompareTest, MessageNamesFileLineColumnAndBothValues) {
  // The header line "h" is equal; the report gives the field without its leading blanks.
  const auto ms = CompareLines("Case_flux.csv", {"h", "      1.000,   0.1062"}, {"h", "      1.000,   0.1070"});
  ASSERT_EQ(ms.size(), 1u);
  const std::string text = Describe(ms[0]);
  EXPECT_TRUE(text.starts_with("Case_flux.csv:2:2: differs by ")) << text;
  EXPECT_NE(text.find("expected \"0.1062\", got \"0.1070\""), std::string::npos) << text;
}

TEST(ResultCompareTest, RunFilesAgainstTheStoredOnes) {
  const fs::path top = fs::temp_directory_path() / "tavro_regression_compare_test";
  // Cleared first so files left by an earlier run don't count.
  fs::remove_all(top);
  const fs::path run = top / "run", stored = top / "stored" / "Case";
  fs::create_directories(run / "History");
  const auto write = [](const fs::path& f, const std::string& text) { std::ofstream(f) << text; };
  // Not named Case_*, so it is no result file.
  write(run / "Case.in", "input, not a result\n");
  // CRLF line ends, which line reading strips.
  write(run / "Case_flux.csv", "t, E\r\n1.000, 0.1062\r\n");
  // Names the run folder, which storing replaces by kRunFolder.
  write(run / "Case_observation1.csv", "read " + run.string() + "/Case.in\n");
  // Of these five profiles only the first, third and last are stored, while history.txt lists all
  // five.
  for (const char* f : {"Case_000.csv", "Case_001.csv", "Case_002.csv", "Case_003.csv", "Case_1000.csv"})
    write(run / "History" / f, std::string(f) + "\n");
  // Belongs to another case and is ignored.
  write(run / "History" / "Other_000.csv", "another case's profile\n");

  // Stored: the machine path replaced, history sampled at its first, middle and last record.
  const auto files = StoreRun(stored, run, "Case");
  EXPECT_EQ(files, (std::vector<std::string>{"Case_flux.csv", "Case_observation1.csv", "history.txt",
                                             "History/Case_000.csv", "History/Case_002.csv",
                                             "History/Case_1000.csv"}));
  EXPECT_EQ(ReadTextLines(stored / "Case_observation1.csv"),
            (std::vector<std::string>{std::string("read ") + kRunFolder + "/Case.in"}));
  EXPECT_TRUE(CompareRun(stored, run, "Case").empty());

  // The same run in another folder still agrees.
  const fs::path moved = top / "elsewhere";
  fs::copy(run, moved, fs::copy_options::recursive);
  // Names the new folder, so agreement shows the folder is matched through kRunFolder.
  write(moved / "Case_observation1.csv", "read " + moved.string() + "/Case.in\n");
  EXPECT_TRUE(CompareRun(stored, moved, "Case").empty());

  // A file lost, a file and a history profile too many, a sampled profile changed.
  fs::remove(run / "Case_flux.csv");
  write(run / "Case_observation2.csv", "x\n");
  // Not listed in history.txt, so reported although profiles are only sampled.
  write(run / "History" / "Case_004.csv", "x\n");
  // Case_002 is stored, so its change is found line by line.
  write(run / "History" / "Case_002.csv", "changed\n");
  std::vector<std::string> messages;
  for (const auto& m : CompareRun(stored, run, "Case")) messages.push_back(Describe(m));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Case_flux.csv: stored but not written by the run",
                          "Case_observation2.csv: written by the run but not stored",
                          "History/Case_004.csv: written by the run but not listed in history.txt",
                          "History/Case_002.csv:1:1: text differs; expected \"Case_002.csv\", got \"changed\""}));

  // A case never stored yields one mismatch for the whole run.
  EXPECT_EQ(CompareRun(top / "stored" / "Nothing", run, "Nothing").size(), 1u);  // never stored
  fs::remove_all(top);
}
