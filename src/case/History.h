// The history of a case: one record file per recording instant in the folder "History"
// beside the case (NAME_000.csv, NAME_001.csv, ...), kept between sessions in one zip
// archive per case, NAME_history.zip beside the case.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavro {

// `caseName` is the case path without ".in" throughout.
std::filesystem::path HistoryFolderOf(const std::string& caseName);
// Record `k` of the case: History/NAME_kkk.csv (at least three digits).
std::filesystem::path RecordFile(const std::string& caseName, int k);
std::filesystem::path HistoryArchive(const std::string& caseName);

// The case's loose record files (NAME_ + digits + ".csv"), in record order. Other cases'
// records in the same folder are not among them.
std::vector<std::filesystem::path> LooseRecords(const std::string& caseName);

// Removes the case's loose record files; other files stay.
void DeleteHistoryFiles(const std::string& caseName);

struct HistoryOutcome {
  bool ok = false;
  int files = 0;        // records archived, or extracted
  std::string message;  // what went wrong, for the user ("" when ok)
};

// Packs the case's loose records into its archive (entries by bare name; an entry of the
// case that no longer has a loose record is dropped), reads the archive back, and removes
// the loose records only when every one is in it with the same bytes. On any failure the
// loose records stay and the archive is as it was or holds the earlier entries.
HistoryOutcome KeepHistory(const std::string& caseName);

// Extracts the case's archive into History/ (created if missing). Entries whose name holds
// a folder ("/" or "\"), is "." or "..", or is empty are refused. A loose record newer than
// its entry is kept (it comes from a later run). The archive is removed only when every
// entry was extracted and reads back with the same bytes; otherwise it stays, with a
// message. No archive: ok with 0 files.
HistoryOutcome RestoreHistory(const std::string& caseName);

// True when an archive entry name may be written into the history folder.
bool IsSafeEntryName(const std::string& name);

}  // namespace tavro
