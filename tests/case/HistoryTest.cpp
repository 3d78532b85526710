// The history archive: records packed by bare name and removed only when the archive holds
// them; restoring always into History/, never outside it, and an archive that cannot be
// trusted is kept.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <vector>

#include "../materials/TempFolder.h"
#include "case/History.h"

namespace fs = std::filesystem;
using tavro::test::ReadAll;
using tavro::test::TempFolder;
using tavro::test::WriteAll;

namespace {

// Bare names and bytes of every entry of an archive.
std::map<std::string, std::string> Entries(const fs::path& archive) {
  // An archive that cannot be opened yields an empty map, so a missing archive compares equal to
  // one with no entries.
  std::map<std::string, std::string> out;
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, i, 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    // Keys are the names exactly as stored, so comparing against bare file names also checks that
    // no folder part was packed.
    out[zip_get_name(z, i, 0)] = bytes;
  }
  // The archive was opened read-only, so it is closed without writing anything back.
  zip_discard(z);
  return out;
}

// An archive written directly, with whatever names it is given.
void WriteArchive(const fs::path& archive, const std::map<std::string, std::string>& entries) {
  int err = 0;
  // ZIP_TRUNCATE replaces any archive already there; names are stored unchanged, so tests can
  // plant entries such as "../escaped.csv" that the code under test must refuse.
  zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : entries) {
    // With freep 0 the source does not own the bytes, which are read only at zip_close; the
    // caller's map outlives that call.
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  // Entries are written at zip_close, so a failed write shows up here; a failed ASSERT in this
  // void helper returns from it early.
  ASSERT_EQ(zip_close(z), 0);
}

// Two cases, sand and loam, share one History folder with records 0 to 3 each, and a
// sand_notes.csv that is not a record, so tests can check that only the chosen case's records are
// touched.
struct TwoCases {
  TempFolder dir;
  // Members are initialised in declaration order, so dir exists before its path is used here.
  std::string sand = dir.str() + "/sand", loam = dir.str() + "/loam";
  fs::path history = dir.path() / "History";
  std::map<std::string, std::string> sandRecords;

  TwoCases() {
    fs::create_directories(history);
    for (int k = 0; k <= 3; ++k) {
      const fs::path f = tavro::RecordFile(sand, k);
      // The "\r\n" makes the exact byte comparisons cover line endings too.
      sandRecords[f.filename().string()] = "record " + std::to_string(k) + "\r\n1, 0.25\n";
      WriteAll(f, sandRecords[f.filename().string()]);
      WriteAll(tavro::RecordFile(loam, k), "loam " + std::to_string(k));
    }
    WriteAll(history / "sand_notes.csv", "not a record");
  }
};

}  // namespace

TEST(History, RecordNamesHaveAtLeastThreeDigits) {
  // 7 is padded to 007, while 1234 keeps all four digits; the archive sits beside the case, not in
  // History/.
  EXPECT_EQ(tavro::RecordFile("/c/sand", 7), fs::path("/c/History/sand_007.csv"));
  EXPECT_EQ(tavro::RecordFile("/c/sand", 1234), fs::path("/c/History/sand_1234.csv"));
  EXPECT_EQ(tavro::HistoryArchive("/c/sand"), fs::path("/c/sand_history.zip"));
}

TEST(History, KeepArchivesOnlyTheCaseAndRemovesItsLooseRecords) {
  TwoCases t;
  const tavro::HistoryOutcome o = tavro::KeepHistory(t.sand);
  ASSERT_TRUE(o.ok) << o.message;
  // Four records, 0 to 3; the notes file and loam's records are not counted.
  EXPECT_EQ(o.files, 4);
  EXPECT_EQ(Entries(tavro::HistoryArchive(t.sand)), t.sandRecords);
  EXPECT_TRUE(tavro::LooseRecords(t.sand).empty());
  EXPECT_EQ(tavro::LooseRecords(t.loam).size(), 4u);
  EXPECT_TRUE(fs::exists(t.history / "sand_notes.csv"));
  // Nothing but the archive appears beside the case.
  int files = 0;
  // History/ is a directory, so the only regular file expected is the archive.
  for (const auto& e : fs::directory_iterator(t.dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// After the second keep, records 002 and 003 from the first run must not survive in the archive.
TEST(History, KeepAfterAShorterRunDropsTheOldRecords) {
  TwoCases t;
  ASSERT_TRUE(tavro::KeepHistory(t.sand).ok);
  WriteAll(tavro::RecordFile(t.sand, 0), "new 0");
  WriteAll(tavro::RecordFile(t.sand, 1), "new 1");
  ASSERT_TRUE(tavro::KeepHistory(t.sand).ok);
  const std::map<std::string, std::string> expected{{"sand_000.csv", "new 0"},
                                                    {"sand_001.csv", "new 1"}};
  EXPECT_EQ(Entries(tavro::HistoryArchive(t.sand)), expected);
}

TEST(History, RecordsStayWhenTheArchiveCannotBeWritten) {
  TwoCases t;
  // The zip signature followed by junk is not a valid archive, so keeping fails, the message names
  // it, and all four records stay loose.
  WriteAll(tavro::HistoryArchive(t.sand), "PK\x03\x04 this is no archive");
  const tavro::HistoryOutcome o = tavro::KeepHistory(t.sand);
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.message.find("sand_history.zip"), std::string::npos) << o.message;
  EXPECT_EQ(tavro::LooseRecords(t.sand).size(), 4u);
}

TEST(History, RestoreFillsAMissingHistoryFolderAndRemovesTheArchive) {
  TwoCases t;
  ASSERT_TRUE(tavro::KeepHistory(t.sand).ok);
  // Deleting History/ checks that restoring creates the folder.
  fs::remove_all(t.history);
  const tavro::HistoryOutcome o = tavro::RestoreHistory(t.sand);
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.files, 4);
  for (const auto& [name, bytes] : t.sandRecords) EXPECT_EQ(ReadAll(t.history / name), bytes);
  EXPECT_FALSE(fs::exists(tavro::HistoryArchive(t.sand)));
}

TEST(History, RestoreKeepsARecordOfALaterRun) {
  TwoCases t;
  ASSERT_TRUE(tavro::KeepHistory(t.sand).ok);
  const fs::path later = tavro::RecordFile(t.sand, 0);
  WriteAll(later, "later run");
  // Dating the loose record an hour ahead makes it newer than its archived copy, so restore leaves
  // it alone while still restoring record 1.
  fs::last_write_time(later, fs::file_time_type::clock::now() + std::chrono::hours(1));
  ASSERT_TRUE(tavro::RestoreHistory(t.sand).ok);
  EXPECT_EQ(ReadAll(later), "later run");
  EXPECT_EQ(ReadAll(tavro::RecordFile(t.sand, 1)), t.sandRecords["sand_001.csv"]);
}

TEST(History, NoArchiveIsNothingToRestore) {
  TwoCases t;
  // With no archive, restore succeeds and reports zero files.
  const tavro::HistoryOutcome o = tavro::RestoreHistory(t.sand);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.files, 0);
}

TEST(History, ACorruptArchiveIsKeptWithAMessage) {
  TwoCases t;
  // 300 bytes of 'x' cannot be read as an archive; it must survive byte for byte.
  const std::string junk(300, 'x');
  WriteAll(tavro::HistoryArchive(t.sand), junk);
  const tavro::HistoryOutcome o = tavro::RestoreHistory(t.sand);
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.message.find("was kept"), std::string::npos) << o.message;
  EXPECT_EQ(ReadAll(tavro::HistoryArchive(t.sand)), junk);
}

// Names that would put a file anywhere but in History/ are refused, the good entries
// still come out, and the archive stays for a look.
TEST(History, EntriesNamingOtherPlacesAreRefused) {
  for (int row = 0; row < 4; ++row) {
    // A fresh folder for each row keeps one row's output from affecting the next.
    TempFolder dir;
    const std::string absolute = (dir.path() / "absolute.csv").string();
    // The four bad names point to the parent folder, to an absolute path, to a subfolder, and to
    // the parent through a backslash.
    const std::vector<std::string> names{"../escaped.csv", absolute, "sub/sand_001.csv",
                                         "..\\escaped.csv"};
    const std::string& bad = names[row];
    SCOPED_TRACE(bad);
    const std::string sand = dir.str() + "/cases/sand";
    fs::create_directories(dir.path() / "cases");
    WriteArchive(tavro::HistoryArchive(sand), {{"sand_000.csv", "zero"}, {bad, "evil"}});
    const tavro::HistoryOutcome o = tavro::RestoreHistory(sand);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find(bad), std::string::npos) << o.message;
    // The good entry is still extracted beside the refused one.
    EXPECT_EQ(ReadAll(dir.path() / "cases/History/sand_000.csv"), "zero");
    EXPECT_TRUE(fs::exists(tavro::HistoryArchive(sand)));
    // None of the places the bad names point to may have been created.
    EXPECT_FALSE(fs::exists(dir.path() / "escaped.csv"));
    EXPECT_FALSE(fs::exists(dir.path() / "cases/escaped.csv"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists(dir.path() / "cases/History/sub"));
  }
}
