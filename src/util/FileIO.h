// Whole-file text reading and atomic writing.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

// A file problem a user can act on: the message names the file (and line, where known).
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

// A file was written where it belongs, but its second copy (a library) could not be.
class LibraryCopyError : public FileError {
 public:
  using FileError::FileError;
};

std::string ReadTextFile(const std::filesystem::path& file);

// Writes `text` to a temporary file beside `file` and renames it into place, so that a
// failure never leaves half a file. Throws FileError.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view text);

// Lines joined with "\n", each line ended.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace tavro
