// The case information file ("<case>.in"): a keyed text file, one entry per line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "case/Case.h"
#include "util/FileIO.h"

namespace tavro {

class Host;
class MaterialFiles;

// Format version written into the header line.
inline constexpr const char* CaseFileVersion = "2.21";

// A case file that cannot be read or saved; the message names the file (and line, key).
class CaseFileError : public FileError {
 public:
  using FileError::FileError;
};

// The lines of the case file as it would be written now. Like the writer always has, it
// first sets UseFrontForK / UseProfileForK from the file names of an infiltration experiment.
std::vector<std::string> CaseFileLines(Case& c);

// SaveInFile(false): the whole text, which change detection compares.
std::string CaseFileText(Case& c);

// SaveInFile(true): writes the case file atomically to `file`.
void SaveInFile(Case& c, const std::string& file);

// The refusal to overwrite the bundled examples: empty when `file` may be written,
// otherwise the message to show.
std::string SaveRefusal(const std::string& file, const std::string& exeDir);

// Saves the case under `file` (".in" is forced): sets CaseName and BaseDir, writes the case
// file and, with it, every layer's soil file and the plant file; takes a new snapshot.
// Throws CaseFileError when refused or when writing the case fails. A soil or plant file
// that is saved beside the case but whose library copy cannot be written does not stop
// the save: the returned text (empty when there is none) says which library copies failed.
// A library soil or plant file that holds other values is replaced only when `host`
// confirms; the 3-argument form never replaces one.
std::string SaveCaseAs(Case& c, std::string file, MaterialFiles& materials, Host& host);
std::string SaveCaseAs(Case& c, std::string file, MaterialFiles& materials);

// Case text + soil texts + plant text: the snapshot for change detection.
std::string GetVirtualFile(Case& c, MaterialFiles& materials);

// Reads `file` into the case, with the soil and plant files it names.
// Throws CaseFileError (wrong extension, unreadable file, a value that does not convert and
// is not answered, NumLayer/NumObs out of bounds) or FileError from a soil/plant file.
// On a failure of the case file itself the case values are unchanged.
void LoadInformations(Case& c, const std::string& file, Host& host, MaterialFiles& materials);

// Format version of a header line in hundredths (2.21 -> 221); 0 without "version".
int CaseFileVersionOf(const std::string& headerLine);

// The name stored in a file turned into a full name (backslashes become "/").
std::string ConvertToFullPathName(const std::string& stored, int versionHundredths,
                                  const std::string& baseDir, const std::string& exeDir);

}  // namespace tavro
