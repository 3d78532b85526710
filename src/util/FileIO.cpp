/*
 * Reads and writes whole text files through POSIX calls and std::filesystem. ReadTextFile opens
 * without blocking, uses fstat to accept only a regular file within MaxTextFileBytes, and reads
 * until end of file, growing the buffer if the file grows. WriteFileAtomic writes into a uniquely
 * named hidden temporary beside the target and renames it over the target. WriteLibraryCopy
 * compares with an existing copy, asks before replacing other content, then writes through
 * WriteFileAtomic. Failures leave as FileError, or as LibraryCopyError for library copies.
 */
#include "util/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

namespace tavro {

namespace fs = std::filesystem;

namespace {

// Must run before anything else can change errno, which is why the write path saves it before
// close and remove.
std::string Why() { return std::strerror(errno); }

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    // A failed open leaves -1, which is not closed.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadTextFile(const fs::path& file) {
  if (file.empty()) throw FileError("(no file name): the case names no file where one is read");
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
  const Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (d.fd < 0) throw FileError(file.string() + ": cannot be read (" + Why() + ")");
  struct stat st{};
  if (::fstat(d.fd, &st) != 0) throw FileError(file.string() + ": cannot be read (" + Why() + ")");
  if (S_ISDIR(st.st_mode)) throw FileError(file.string() + ": is a folder, not a file");
  if (!S_ISREG(st.st_mode))
    throw FileError(file.string() +
                    ": is not a plain file (a device, pipe or socket) and is not read");
  if (st.st_size > static_cast<off_t>(MaxTextFileBytes))
    throw FileError(file.string() + ": is larger than " +
                    std::to_string(MaxTextFileBytes >> 20) + " MB, too large for a data file");
  std::string text;
  // The first size comes from fstat; a file shorter by now ends early on a zero read and is
  // trimmed after the loop.
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    // A file that grows while it is read is read up to the limit and then refused.
    if (got == text.size()) {
      if (text.size() > MaxTextFileBytes)
        throw FileError(file.string() + ": is larger than " +
                        std::to_string(MaxTextFileBytes >> 20) + " MB, too large for a data file");
      // Example: a file of exactly 64 MiB fills the buffer, grows it to limit+1, reads 0 bytes and
      // is accepted; one more byte fills limit+1 and is refused on the next pass.
      text.resize(std::min(MaxTextFileBytes + 1, text.size() + 65536));
    }
    const ssize_t n = ::read(d.fd, text.data() + got, text.size() - got);
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      throw FileError(file.string() + ": read error (" + Why() + ")");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

void WriteFileAtomic(const fs::path& file, std::string_view text) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Unique per call, so that two writers in one process (two runs on two threads) never
  // share a temporary file.
  static std::atomic<unsigned long> counter{0};
  // The thread hash is cut to six digits; process id, thread and the per-process counter together
  // name the temporary.
  const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id()) % 1000000;
  const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(thread) + "-" +
                             std::to_string(counter.fetch_add(1));
  // The leading dot hides the temporary; being in the target's folder keeps the rename on one file
  // system.
  const fs::path tmp = dir / ("." + file.filename().string() + ".tmp" + unique);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out)
      throw FileError(file.string() + ": cannot be written (" + Why() + ")");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing before the check brings buffered write errors into the stream state.
    out.flush();
    if (!out) {
      const std::string why = Why();
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      throw FileError(file.string() + ": writing failed (" + why + "); the old file is unchanged");
    }
  }
  std::error_code ec;
  // rename replaces the target in one step; on failure the temporary is removed and the target is
  // left as it was.
  fs::rename(tmp, file, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(tmp, ignore);
    throw FileError(file.string() + ": cannot be replaced (" + ec.message() + ")");
  }
}

void WriteLibraryCopy(const fs::path& file, std::string_view text,
                      const ReplaceQuestion& replace) {
  std::error_code ec;
  // An error while checking counts as a missing file, so the copy is written without a question.
  if (fs::exists(file, ec)) {
    bool same = false;
    try {
      same = ReadTextFile(file) == text;
    } catch (const FileError&) {  // unreadable: other content as far as we can tell
    }
    // Identical content returns without writing or asking.
    if (same) return;
    const std::string question =
        file.string() + " holds other values, which other cases may use. Replace it?";
    if (!replace || !replace(question))
      throw LibraryCopyError(file.string() +
                             ": the library copy holds other values and was left unchanged");
  }
  try {
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      throw FileError(file.parent_path().string() + ": folder cannot be created (" +
                      ec.message() + ")");
    WriteFileAtomic(file, text);
  } catch (const LibraryCopyError&) {
    throw;
  } catch (const FileError& e) {
    throw LibraryCopyError(e.what());
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  // Every line, the last included, ends with a newline; no lines give an empty text.
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

}  // namespace tavro
