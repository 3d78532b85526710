// Whole-file text reading and atomic writing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Largest file read whole: 64 MiB. The longest input a run keeps is 6,001 rows (well under
// 1 MB); measured data or decades of hourly weather read from a starting row stay below
// 30 MB. The limit keeps a wrong file (a disk image, /dev/zero) from filling the memory.
inline constexpr std::size_t MaxTextFileBytes = std::size_t{64} << 20;

// The whole file. Only regular files are read (a FIFO or a device is refused without
// waiting on it), and none above MaxTextFileBytes. Throws FileError naming the file.
std::string ReadTextFile(const std::filesystem::path& file);

// Writes `text` to a temporary file beside `file` and renames it into place, so that a
// failure never leaves half a file. Throws FileError.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view text);

// Asked before a library copy that holds other content is replaced; true replaces it.
using ReplaceQuestion = std::function<bool(const std::string& question)>;

// Writes a library copy (the soil or plant files beside the program, which every case may
// use). A copy that holds other content is replaced only when `replace` says yes; without
// `replace` it is left alone. Throws LibraryCopyError when the copy was left as it was or
// could not be written.
void WriteLibraryCopy(const std::filesystem::path& file, std::string_view text,
                      const ReplaceQuestion& replace);

// Lines joined with "\n", each line ended.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace tavro
