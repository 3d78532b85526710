/*
 * Turns English run texts into the language file's words. LocalizeRunText splits the text into
 * lines, and each line is tried against Patterns in table order. Only patterns whose key exists in
 * section "RunMessages" are tried. The first pattern matching the whole line is replaced by the
 * translated template, with %1 to %9 filled from the captured groups. Each group is itself passed
 * through LocalizeRunText, so an inner message is translated too. Lines that no pattern matches
 * stay unchanged.
 */
#include "app/RunTexts.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "app/Language.h"

namespace tavro {

namespace {

// One English line and its translation key.
struct Pattern {
  const char* key;      // key in section "RunMessages"
  const char* english;  // the whole line, with one group per varying part
};

// The texts as src/app/EngineRun.cpp, the simulator, the estimator and the case reader
// write them. Order matters where one pattern is wider than another.
constexpr Pattern Patterns[] = {
    {"RunTime", R"re(Run time = (.+) sec)re"},
    {"RunStopped", R"re(The run was stopped at time (.+)\.)re"},
    {"RunEndedEarly", R"re(The run ended early at time ([^:]+): (.*))re"},
    {"BestRunEndedEarly", R"re(The run at the best irrigation amount, (.+) cm, ended early: (.*))re"},
    {"EstimationStopped", R"re(The estimation was stopped\.)re"},
    {"EstimationEndedEarly", R"re(The estimation ended early: (.*))re"},
    {"Fitted",
     R"re(The parameters are fitted \((\d+) model runs\); the course and the results are in (.+), )re"
     R"re(the run with the fitted parameters in the result files\.)re"},
    {"OptimisationStopped", R"re(The optimisation was stopped\.)re"},
    {"BestIrrigation",
     R"re(The best irrigation amount is (.+) cm; every evaluation is listed in (.+)\.)re"},
    {"EstimationStage",
     R"re(Inverse estimation, stage (\d+): (\d+) model runs, objective (\S+), lambda (\S+)\s+)re"
     R"re(Press \[ESC\] to stop\.)re"},
    {"CoffeeBreak",
     R"re(Please have a coffee break! The inverse parameter estimation may take several minutes\.)re"},
    {"Untrustworthy",
     R"re(The water balance of this run is not trustworthy: the cumulative water-balance )re"
     R"re(error is (\S+) % and (\d+) steps did not converge at the shortest time increment\. )re"
     R"re(Whether the results settle as the time increment shrinks shows: tavro1d converge (.+))re"},
    {"NoEngine",
     R"re(The simulation engine is not available in this build of TAVRO_1D; the case was not run\.)re"},
    {"UnknownFailure", R"re(The run failed for an unknown reason\.)re"},
    {"FinalTimePositive", R"re(The final time and the interval of report must be positive\.)re"},
    {"HeatNeedsWater",
     R"re(Heat movement is simulated together with water flow; switch water on\.)re"},
    {"GridFailed", R"re(The grid cannot be built: (.+))re"},
    {"EmptyFile", R"re((.+): the file is empty)re"},
    {"NoClimaticRows", R"re((.+): no climatic data rows from line (.+))re"},
    {"NoSeriesRows", R"re((.+): no \(time, value\) rows)re"},
    {"NoProfileRows", R"re((.+): no profile data \(depth, value\) found)re"},
    {"NotACaseFile", R"re((.+): is not a case information file (.*))re"},
    {"CannotCreate", R"re((.+): cannot be created \((.*)\))re"},
    {"NoRecords",
     R"re(There are no recorded profiles of (.+) to show \(record profiles at the interval = 1, )re"
     R"re(then run the case\)\.)re"},
    {"ProfileNotCopied", R"re(The profile was not copied\.)re"},
    {"ProfileCopied", R"re("(.+)" has been copied to )re"},
    {"RunFirst", R"re(There is no (.+); run the case first\.)re"},
    {"RatesNotWritten", R"re(The rates were not written\.)re"},
    {"Wrote", R"re(Wrote (.+))re"},
    {"PlotterNotStarted", R"re("(.+)" cannot be started; the figure is shown here\.)re"},
    {"NoFigure", R"re(There is no figure to export\.)re"},
    {"PictureNotWritten", R"re((.+): the picture could not be written\.)re"},
    {"PdfNotWritten", R"re((.+): the PDF could not be written\.)re"},
    {"FigureExtension", R"re((.+): give the name an extension \.png, \.svg or \.pdf\.)re"},
    {"NoRecordFiles", R"re(There are no record files of (.+) in (.+)\.)re"},
    {"NotArchived", R"re(The records were not archived and stay in the History folder\.)re"},
    {"ArchiveUnreadable",
     R"re(The archive could not be read back; the records stay in the History folder\.)re"},
    {"ArchiveIncomplete",
     R"re(The archive (.+) does not hold (.+) as written; the records stay in the History )re"
     R"re(folder\.)re"},
    {"ArchiveKept", R"re(The archive (.+) was kept: (.*))re"},
    {"FolderNotCreated", R"re((.+) cannot be created \((.*)\))re"},
    {"CaseValue", R"re((.+): "([^"]+)": value "([^"]*)": (.*))re"},
};

// `text` with %1 … %9 replaced by the groups of `m`, in one pass (a group may hold "%").
QString Fill(const QString& text, const QRegularExpressionMatch& m, const LanguageFile& language) {
  // Built in one pass, so a "%" that comes in with a captured group is copied and never read as a
  // placeholder.
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1].isDigit() && text[i + 1] != '0') {
      const int n = text[i + 1].digitValue();
      // Only one digit is read, so "%12" is group 1 followed by "2". A number above the last
      // captured group adds nothing. For example, the line "The run was stopped at time 12.5."
      // gives group 1 "12.5", and a template "Stopped at %1" becomes "Stopped at 12.5".
      if (n <= m.lastCapturedIndex()) out += LocalizeRunText(m.captured(n), language);
      // Skips the digit just used; "%0" and a "%" not followed by a digit are copied as they are.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

QString LocalizeLine(const QString& line, const LanguageFile& language) {
  for (const Pattern& p : Patterns) {
    // A pattern without a translation is passed over. A later, wider pattern can then match
    // instead: "out.txt: cannot be created (x)" matches CannotCreate first, but FolderNotCreated
    // would also take it, with group 1 "out.txt:".
    if (!language.has("RunMessages", p.key)) continue;
    // Each expression is compiled once per thread, keyed by the address of its literal in
    // Patterns.
    static thread_local QHash<const char*, QRegularExpression> compiled;
    auto it = compiled.find(p.english);
    if (it == compiled.end())
      it = compiled.insert(p.english, QRegularExpression(QRegularExpression::anchoredPattern(
                                          QString::fromUtf8(p.english))));
    const QRegularExpressionMatch m = it->match(line);
    // The first match wins, which is why the order of Patterns matters.
    if (m.hasMatch()) return Fill(language.message("RunMessages", p.key), m, language);
  }
  return line;
}

}  // namespace

QString LocalizeRunText(const QString& english, const LanguageFile& language) {
  // With no language file, or an empty text, the English comes back unchanged.
  if (!language.exists() || english.isEmpty()) return english;
  // Each line is matched on its own, so no pattern can span a line break.
  QStringList lines = english.split('\n');
  for (QString& l : lines) l = LocalizeLine(l, language);
  return lines.join('\n');
}

}  // namespace tavro
