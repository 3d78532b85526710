// Reads the soil and plant property files the way they have always been read: whole lines
// where a line is meant (title, comment), and numbers as a stream of words separated by white
// space, which may continue onto the next line. Header lines are skipped by count.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavro {

class WordReader {
 public:
  // Throws FileError when the file cannot be read.
  explicit WordReader(const std::filesystem::path& file);

  // The rest of the current line; moves to the next line. Throws at the end of the file.
  std::string ReadLine();
  // Skips the rest of the current line and n - 1 further lines.
  void SkipLines(int n);
  // The next word as a number; `what` names the value in the error message.
  double ReadDouble(const char* what);
  long long ReadInt(const char* what);

  // "<file>, line <n>: <text>" for the line being read.
  [[noreturn]] void Fail(const std::string& text) const;
  [[noreturn]] void FailAtLine(std::size_t line, const std::string& text) const;  // 1-based

 private:
  std::string NextWord(const char* what);

  std::filesystem::path file_;
  std::vector<std::string> lines_;
  std::size_t line_ = 0;  // 0-based
  std::size_t pos_ = 0;
};

// The number in the `width` characters that follow the word "version" in `line`, in single
// precision; 0 when the word is absent, nullopt when the characters are not a number.
std::optional<float> VersionAfterWord(const std::string& line, std::size_t width);

}  // namespace tavro
