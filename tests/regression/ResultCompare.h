// Compares the result files of a run with the stored ones, field by field. Kept apart from
// tavro_core on purpose: the files are read and split here, not by the code under test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavro::regression {

// A numeric field passes when |got - expected| <= unit + kRelTol * max(|got|, |expected|)
// + kAbsFloor, where unit is the last written digit of its column (see README.md).
inline constexpr double kRelTol = 3e-6;
inline constexpr double kAbsFloor = 1e-12;

// Stands for the folder of the run wherever a written line names it, so that no machine
// path is stored.
inline constexpr const char* kRunFolder = "<case folder>";

struct Mismatch {
  std::string file;  // relative to the run folder
  int line = 0;      // 1-based; 0 for the file as a whole
  int column = 0;    // 1-based comma-separated field; 0 for the line as a whole
  std::string expected, got, why;
};

// "file:line:column: why; expected "..." got "..."", as a failure message.
std::string Describe(const Mismatch& m);

// The lines of one file. The unit of a numeric field is that of the finest value the
// stored file writes in the same column (lines with the same number of fields); a column
// written without a decimal point (counts, flags) has none.
std::vector<Mismatch> CompareLines(const std::string& file, const std::vector<std::string>& expected,
                                   const std::vector<std::string>& got);

// Every result file that the run of case NAME wrote into runDir (NAME_*, History/NAME_*)
// against expectedDir, which holds the stored files and "history.txt", the names of all
// history profiles written; only some of those profiles are stored (see README.md).
std::vector<Mismatch> CompareRun(const std::filesystem::path& expectedDir,
                                 const std::filesystem::path& runDir, const std::string& name);

// Replaces the stored files of NAME with those of the run; returns the files stored.
std::vector<std::string> StoreRun(const std::filesystem::path& expectedDir,
                                  const std::filesystem::path& runDir, const std::string& name);

// Lines of a text file without their line ends ("\n" or "\r\n"); throws when unreadable.
std::vector<std::string> ReadTextLines(const std::filesystem::path& file);

}  // namespace tavro::regression
