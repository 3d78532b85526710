// Where the program looks for its files: ExeDir (the program's folder, with the shipped
// settings and language files and the data folders), MyDocDir (HOME) and the hidden
// per-user settings file ~/.TAVRO_1D.ini.
#pragma once

#include <QString>

#include "case/Case.h"

namespace tavro {

inline constexpr const char* ProgramName = "TAVRO_1D";

// Folders the program runs with; empty members take the usual places, so that tests can
// point both somewhere harmless.
struct AppPaths {
  QString exeDir;        // empty: the folder of the running executable
  QString homeDir;       // empty: the environment variable HOME (may be unset)
  QString languageFile;  // empty: ExeDir/TAVRO_1D.lng
};

// Sets c.ExeDir, c.MyDocDir, c.IniFileName and c.FirstExec. On the first start the shipped
// settings file (ExeDir/TAVRO_1D.ini) is copied to IniFileName; returns a message when
// that copy fails (the program then starts with an empty recent list), else "".
QString SetFolders(Case& c, const AppPaths& paths);

// The language file the program reads.
QString LanguageFilePath(const Case& c, const AppPaths& paths);

}  // namespace tavro
