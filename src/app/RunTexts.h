// Japanese (or any language file's) form of the texts that the engine, the estimator and
// the case reader build in English: run-end messages, status lines and common errors. The
// core stays free of the window's language; the window recognises its texts by pattern
// here and rebuilds them from section "RunMessages" with %1, %2 … for the parts that vary
// (times, file names, numbers, an inner message, which is itself translated).
#pragma once

#include <QString>

namespace tavro {

class LanguageFile;

// `english` line by line, each line that a pattern knows in the language file's words;
// other lines stay as they are.
QString LocalizeRunText(const QString& english, const LanguageFile& language);

}  // namespace tavro
