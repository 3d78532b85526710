/*
 * Moves a case's record files between the History folder and one zip archive beside the case,
 * using libzip. KeepHistory lists the loose records in record order and reads them all into
 * memory. It then rewrites the archive, dropping this case's entries that have no loose file and
 * adding or overwriting the rest, and reopens it to compare every entry's bytes before deleting
 * any loose file. RestoreHistory goes the other way: it extracts each safely named entry, keeps a
 * loose file newer than its entry, writes atomically and reads back, and removes the archive only
 * when nothing was refused or failed. Both report through HistoryOutcome and leave the loose files
 * or the archive in place when a step fails.
 */
#include "case/History.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>

#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

// A record is a few kB per 100 nodes; an entry far beyond that is not one of ours.
constexpr zip_uint64_t MaxEntryBytes = zip_uint64_t{64} << 20;

// The bare file name of the case path, which starts every record file name of the case.
std::string CaseFilePart(const std::string& caseName) { return ExtractFileName(caseName); }

// Record number of `name` when it is one of the case's record files, else -1.
long RecordNumber(const std::string& name, const std::string& prefix) {
  // The name must be longer than the prefix plus ".csv", so at least one character lies between
  // them; with prefix "site_", "site_007.csv" yields "007" and so 7, while "site_.csv" fails this
  // length test.
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - 4, 4, ".csv") != 0)
    return -1;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  // At most nine digits keeps std::stol within range even for a 32-bit long, and refusing anything
  // but digits keeps signs and spaces, which stol would accept, out of record names.
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

// zip_discard closes without writing, so an archive that leaves scope through the unique_ptr keeps
// its earlier content; KeepHistory commits with zip_close and then releases the pointer.
struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// zip_open gives only an error code, since there is no archive object yet to carry the message.
std::string OpenError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// On failure returns an empty Zip and sets `problem` to the file and the reason; `problem` is left
// alone on success.
Zip OpenArchive(const fs::path& file, int flags, std::string& problem) {
  int code = 0;
  zip_t* z = zip_open(file.c_str(), flags, &code);
  if (!z) problem = file.string() + ": " + OpenError(code);
  return Zip(z);
}

// The whole entry `index`; false (with `problem`) when it cannot be read or fails its CRC.
bool ReadEntry(zip_t* z, zip_uint64_t index, std::string& out, std::string& problem) {
  // The entry's size must be known, because the whole entry is read into a buffer of exactly that
  // size.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    problem = zip_strerror(z);
    return false;
  }
  // Refused before allocating, so a damaged or foreign archive cannot make the buffer grow beyond
  // 64 MiB.
  if (st.size > MaxEntryBytes) {
    problem = "an entry is larger than a record can be";
    return false;
  }
  zip_file_t* f = zip_fopen_index(z, index, 0);
  if (!f) {
    problem = zip_strerror(z);
    return false;
  }
  out.assign(st.size, '\0');
  zip_int64_t got = 0;
  // zip_fread may return fewer bytes than asked for, so reading repeats; a zero or negative result
  // stops the loop and leaves `got` short.
  while (static_cast<zip_uint64_t>(got) < st.size) {
    const zip_int64_t n = zip_fread(f, out.data() + got, st.size - got);
    if (n <= 0) break;
    got += n;
  }
  // One more read reaches the end of the entry, where the CRC is checked.
  char extra;
  const bool atEnd = zip_fread(f, &extra, 1) == 0;
  // Succeeds only when every byte was read and the extra read reported the end; a short read or a
  // failure at the end both fail.
  const bool ok = static_cast<zip_uint64_t>(got) == st.size && atEnd;
  if (!ok) problem = zip_file_strerror(f);
  zip_fclose(f);
  return ok;
}

std::string ReadWhole(const fs::path& file) {
  return ReadTextFile(file);  // bounded, regular files only
}

// Gives 0 when the file cannot be stat'ed; the value becomes an entry's time in the archive and is
// compared with entry times on restore.
time_t ModificationTime(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mtime : 0;
}

}  // namespace

fs::path HistoryFolderOf(const std::string& caseName) {
  return fs::path(ExtractFileDir(caseName)) / "History";
}

// With case "/d/site" and k = 7 this is /d/History/site_007.csv.
fs::path RecordFile(const std::string& caseName, int k) {
  return HistoryFolderOf(caseName) / (CaseFilePart(caseName) + "_" + FormatFloat("000", k) + ".csv");
}

// With case "/d/site" this is /d/site_history.zip.
fs::path HistoryArchive(const std::string& caseName) { return caseName + "_history.zip"; }

// Besides the checks of IsPlainFileName, any backslash and the empty name are refused.
bool IsSafeEntryName(const std::string& name) {
  return !name.empty() && name.find('\\') == std::string::npos && IsPlainFileName(name);
}

std::vector<fs::path> LooseRecords(const std::string& caseName) {
  const std::string prefix = CaseFilePart(caseName) + "_";
  std::vector<std::pair<long, fs::path>> found;
  std::error_code ec;
  // Errors end the loop through `ec` instead of throwing, so a missing or unreadable folder gives
  // an empty list.
  for (fs::directory_iterator it(HistoryFolderOf(caseName), ec), end; !ec && it != end;
       it.increment(ec)) {
    const long k = RecordNumber(it->path().filename().string(), prefix);
    std::error_code ignore;
    // The file type is checked with its own error code, so one unreadable entry is skipped without
    // ending the scan.
    if (k >= 0 && it->is_regular_file(ignore)) found.emplace_back(k, it->path());
  }
  // Pairs sort by record number first, so site_2.csv comes before site_10.csv although text order
  // would swap them.
  std::sort(found.begin(), found.end());
  std::vector<fs::path> files;
  for (auto& f : found) files.push_back(std::move(f.second));
  return files;
}

void DeleteHistoryFiles(const std::string& caseName) {
  for (const fs::path& f : LooseRecords(caseName)) {
    std::error_code ignore;
    // A file that cannot be removed stays without a report.
    fs::remove(f, ignore);
  }
}

HistoryOutcome KeepHistory(const std::string& caseName) {
  HistoryOutcome out;
  const fs::path archive = HistoryArchive(caseName);
  const std::vector<fs::path> loose = LooseRecords(caseName);
  // With no loose records the archive is not touched and `ok` stays false.
  if (loose.empty()) {
    out.message = "There are no record files of " + CaseFilePart(caseName) + " in " +
                  HistoryFolderOf(caseName).string() + ".";
    return out;
  }
  // Every file is read before the archive is opened, so a failed read leaves the archive
  // untouched. The map is declared outside the block because the buffer sources below do not copy
  // it, and it also keys the read-back check.
  std::map<std::string, std::string> content;  // bare name -> bytes
  try {
    for (const fs::path& f : loose) content[f.filename().string()] = ReadWhole(f);
  } catch (const std::exception& e) {
    out.message = e.what();
    return out;
  }

  std::string problem;
  {
    // ZIP_CREATE makes a new archive when there is none; ZIP_CHECKCONS makes libzip check an
    // existing one and fail on an inconsistent archive rather than write into it.
    Zip z = OpenArchive(archive, ZIP_CREATE | ZIP_CHECKCONS, problem);
    if (!z) {
      out.message = "The records were not archived and stay in the History folder.\n" + problem;
      return out;
    }
    // Entries of this case's records that have no loose file came from an earlier run.
    const std::string prefix = CaseFilePart(caseName) + "_";
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(z.get(), i, 0);
      // Only names matching this case's record pattern can be dropped; "site_x_001.csv" does not
      // match prefix "site_", so other files in the archive stay.
      if (name && RecordNumber(name, prefix) >= 0 && !content.count(name)) zip_delete(z.get(), i);
    }
    for (const fs::path& f : loose) {
      const std::string name = f.filename().string();
      const std::string& bytes = content[name];
      // The buffer source reads `bytes` from `content` when zip_close writes, so the map must live
      // until then.
      zip_source_t* src = zip_source_buffer(z.get(), bytes.data(), bytes.size(), 0);
      const zip_int64_t index =
          src ? zip_file_add(z.get(), name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
      if (index < 0) {
        // libzip takes the source only when adding succeeds, so a failed add frees it here;
        // returning then discards the archive without writing anything.
        if (src) zip_source_free(src);
        out.message = "The records were not archived and stay in the History folder.\n" +
                      archive.string() + ": " + zip_strerror(z.get());
        return out;
      }
      // The entry keeps the loose file's time, which RestoreHistory compares with a loose file
      // found at extraction.
      zip_file_set_mtime(z.get(), index, ModificationTime(f), 0);
    }
    // libzip writes a temporary file beside the archive and renames it into place.
    if (zip_close(z.get()) != 0) {
      // After a failed zip_close the handle still holds the error; the unique_ptr then discards
      // it.
      out.message = "The records were not archived and stay in the History folder.\n" +
                    archive.string() + ": " + zip_strerror(z.get());
      return out;
    }
    // zip_close freed the handle, so the pointer is released to keep ZipCloser from discarding it
    // a second time.
    z.release();
  }

  // Read back: every record must be there with its bytes before a loose file goes.
  Zip check = OpenArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS, problem);
  if (!check) {
    out.message = "The archive could not be read back; the records stay in the History folder.\n" +
                  problem;
    return out;
  }
  // Every record read from the History folder is checked; a missing, unreadable or different entry
  // leaves all loose files in place.
  for (const auto& [name, bytes] : content) {
    const zip_int64_t i = zip_name_locate(check.get(), name.c_str(), 0);
    std::string stored;
    if (i < 0 || !ReadEntry(check.get(), i, stored, problem) || stored != bytes) {
      out.message = "The archive " + archive.string() + " does not hold " + name +
                    " as written; the records stay in the History folder.";
      return out;
    }
  }
  for (const fs::path& f : loose) {
    std::error_code ignore;
    // Removal errors are ignored, so `files` counts every archived record even when one could not
    // be removed.
    fs::remove(f, ignore);
  }
  out.ok = true;
  out.files = static_cast<int>(loose.size());
  return out;
}

HistoryOutcome RestoreHistory(const std::string& caseName) {
  HistoryOutcome out;
  const fs::path archive = HistoryArchive(caseName);
  std::error_code ec;
  // No archive, or none that can be seen, is success with zero files.
  if (!fs::exists(archive, ec)) {
    out.ok = true;
    return out;
  }
  // Returns a copy of `out` with the message; `ok` stays false, and `files` counts the records
  // written so far.
  auto kept = [&](const std::string& why) {
    out.message = "The archive " + archive.string() + " was kept: " + why;
    return out;
  };
  std::string problem;
  Zip z = OpenArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS, problem);
  if (!z) return kept(problem);
  const fs::path folder = HistoryFolderOf(caseName);
  fs::create_directories(folder, ec);
  // create_directories leaves an existing folder as it is without an error.
  if (ec) return kept(folder.string() + " cannot be created (" + ec.message() + ")");

  std::vector<std::string> refused, failed;
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(z.get(), i, 0);
    const std::string name = raw ? raw : "";
    // Folder entries are skipped without counting as refused.
    if (!name.empty() && name.back() == '/') continue;  // a folder entry holds no record
    // A refused name is never read or written.
    if (!IsSafeEntryName(name)) {
      refused.push_back(name);
      continue;
    }
    std::string bytes;
    if (!ReadEntry(z.get(), i, bytes, problem)) {
      failed.push_back(name + " (" + problem + ")");
      continue;
    }
    const fs::path target = folder / name;
    zip_stat_t st;
    zip_stat_init(&st);
    // The time is used below only when libzip marks it as valid.
    zip_stat_index(z.get(), i, 0, &st);
    // A loose file newer than the entry is kept and counted as extracted; for example an entry
    // from time 1000 and a loose file from 1200 leave the loose file. Without a valid entry time
    // the entry overwrites it.
    if (fs::exists(target, ec) && (st.valid & ZIP_STAT_MTIME) &&
        ModificationTime(target) > st.mtime) {
      ++out.files;  // a later run wrote it: the loose file is the one to show
      continue;
    }
    try {
      WriteFileAtomic(target, bytes);
      // A mismatch becomes a FileError, so it lands in `failed` like any write error.
      if (ReadWhole(target) != bytes) throw FileError(target.string() + ": reads back differently");
      ++out.files;
    } catch (const std::exception& e) {
      failed.push_back(e.what());
    }
  }
  // Any refused or failed entry keeps the archive; the entries already written stay in the folder.
  if (!refused.empty() || !failed.empty()) {
    std::string why;
    for (const std::string& n : refused)
      why += "\n\"" + n + "\" names a place outside the History folder and was not extracted";
    for (const std::string& f : failed) why += "\n" + f;
    return kept(why);
  }
  // The archive is closed before it is removed; a failed removal is ignored and the result is
  // still ok.
  z.reset();
  fs::remove(archive, ec);
  out.ok = true;
  return out;
}

}  // namespace tavro
