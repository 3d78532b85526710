/*
 * Starts the program: it parses the command line, then either opens the main window as usual or,
 * with --screenshot, saves one PNG and exits with a status code (0 written, 1 failed, 2 bad
 * option). Both picture paths open a case with autoStart off and with QuietPrompts, so no question
 * waits for an answer. The window picture may follow a run with or without graphs. The dialog
 * picture builds one input dialog straight from the case's dialog context, without going through
 * the wizard.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/WizardDialogs.h"
#include "dialogs/AtmosBC.h"
#include "dialogs/Table.h"
#include "dialogs/WaterInfo.h"

namespace {

// Nobody answers during a picture: questions get "No", messages go to stderr.
class QuietPrompts : public tavro::Prompts {
 public:
  // Every question gets No and every file chooser returns an empty name, so any step that would
  // need a person to answer is declined.
  Answer ask(QWidget*, const QString&, const QString&, bool) override { return Answer::No; }
  void inform(QWidget*, const QString& text) override {
    fprintf(stderr, "TAVRO_1D: %s\n", qPrintable(text));
  }
  QString openCaseFile(QWidget*, const QString&) override { return {}; }
  QString saveCaseFile(QWidget*, const QString&, const QString&) override { return {}; }
};

bool Save(QWidget& window, const QString& png) {
  // Pending events are processed first so the latest layout and drawing are in the grab; a PNG
  // that cannot be written is reported and gives false.
  QApplication::processEvents();
  if (window.grab().save(png)) return true;
  fprintf(stderr, "TAVRO_1D: could not write %s\n", qPrintable(png));
  return false;
}

// Saves a picture of the main window with a case open, for the documentation. With
// `when` = "end" the case runs with graphs first; with a fraction f (0 < f < 1) the picture
// shows the first figure at or after f · the final time, and the run is then stopped.
int Screenshot(tavro::MainWindowOptions options, const QString& caseFile, const QString& png,
               const QString& when, bool graphs, const QString& size) {
  options.autoStart = false;
  options.prompts = std::make_shared<QuietPrompts>();
  tavro::MainWindow window(std::move(options));
  // Without --case, Infiltration.in in the program's Examples folder is used; a given name is
  // resolved against the current directory.
  const QString file = caseFile.isEmpty() ? QString::fromStdString(window.currentCase().ExeDir) +
                                                "/Examples/Infiltration.in"
                                          : QDir::current().absoluteFilePath(caseFile);
  if (!window.OpenCaseFile(file)) return 1;
  // "1600x1000" splits into two positive integers and resizes the window; "1600", "0x900" or text
  // leave the window at its own size.
  const QStringList wh = size.split('x');
  if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
    window.resize(wh[0].toInt(), wh[1].toInt());
  window.show();
  // Without --run the picture is taken at once, before any calculation.
  if (when.isEmpty()) return Save(window, png) ? 0 : 1;

  bool ok = false;
  // "end" gives fraction 1 and skips parsing; "0.25" gives 0.25; "0", "1", "1.5" or text end with
  // status 2.
  const double fraction = when == "end" ? 1.0 : when.toDouble(&ok);
  if (when != "end" && (!ok || fraction <= 0 || fraction >= 1)) {
    fprintf(stderr, "TAVRO_1D: --run takes \"end\" or a fraction between 0 and 1\n");
    return 2;
  }
  // For example, with T_end 240 and fraction 0.25 the picture comes at the first figure drawn at
  // time 60 or later.
  const double at = fraction * window.currentCase().T_end;
  bool saved = false, written = false;
  if (fraction < 1)
    QObject::connect(&window, &tavro::MainWindow::figureDrawn, &window, [&](double time) {
      if (saved || time < at) return;
      saved = true;
      written = Save(window, png);
      window.StopRun();
    });
  // A run stopped for the picture counts as a success; otherwise runFinished's own result decides.
  bool runOk = true;
  QObject::connect(&window, &tavro::MainWindow::runFinished, &window,
                   [&](bool ok) { runOk = ok || saved; });  // a stop for the picture is fine
  window.Execute(graphs);
  window.waitForRun();
  // With "end", or when no figure reached the time, the picture is taken once the run is over.
  if (!saved) written = Save(window, png);
  return written && runOk ? 0 : 1;
}

}  // namespace

// Saves a picture of one input dialog filled from the case: a wizard dialog by its number,
// or "detail" (numerical detail of water flow), "table" (the series table) or "climate" (the
// case's climatic file as a table).
int DialogScreenshot(tavro::MainWindowOptions options, const QString& caseFile, const QString& png,
                     const QString& which) {
  options.autoStart = false;
  options.prompts = std::make_shared<QuietPrompts>();
  tavro::MainWindow window(std::move(options));
  const QString file = caseFile.isEmpty() ? QString::fromStdString(window.currentCase().ExeDir) +
                                                "/Examples/Infiltration.in"
                                          : QDir::current().absoluteFilePath(caseFile);
  if (!window.OpenCaseFile(file)) return 1;
  tavro::Case& c = window.currentCase();
  tavro::DialogContext ctx = window.dialogContext(c);
  std::unique_ptr<QDialog> d;
  if (which == "detail") {
    d = std::make_unique<tavro::TNumericalDetailOfWaterFlow>(c, ctx.prompts, nullptr,
                                                              &ctx.language);
  } else if (which == "table") {
    // The "table" picture shows three sample rows of a lower-boundary pressure series that are set
    // here; nothing is taken from the case.
    auto t = std::make_unique<tavro::TTable>(ctx.prompts, 2001);
    t->setWindowTitle("Pressure Head at the Lower B.C.");
    t->setHeaders("   time\n   hour", " Pressure\n    cm");
    t->setRows({{0, -100}, {24, -80}, {48, -60}}, 2);
    d = std::move(t);
  } else if (which == "climate") {
    auto t = std::make_unique<tavro::TClimaticTable>(ctx.prompts, c.T_unit);
    try {
      // The rows come from the case's climatic file, starting at LoadingStartRow; a read error
      // ends with status 1.
      t->setRows(tavro::ReadClimaticRows(c.FL_Clmtc_Con, c.LoadingStartRow));
    } catch (const std::exception& e) {
      fprintf(stderr, "TAVRO_1D: %s\n", e.what());
      return 1;
    }
    d = std::move(t);
  } else {
    // Any other word is taken as a dialog number. Text that is not a number gives 0, for which
    // Create returns null, so it ends with status 2 below.
    d = tavro::DialogPages::Create(which.toInt(), ctx, nullptr);
  }
  if (!d) {
    fprintf(stderr, "TAVRO_1D: no dialog \"%s\"\n", qPrintable(which));
    return 2;
  }
  // The dialog is shown and fitted to its contents before Save grabs it.
  d->show();
  d->adjustSize();
  return Save(*d, png) ? 0 : 1;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("TAVRO_1D");

  QCommandLineParser parser;
  parser.setApplicationDescription("TAVRO_1D: water, vapour, heat and solute in a soil column");
  parser.addHelpOption();
  const QCommandLineOption screenshot(
      "screenshot", "Save a picture of the main window to FILE (PNG) and quit.", "FILE");
  const QCommandLineOption caseOption(
      "case", "Case shown by --screenshot (default: the bundled example).", "CASE.in");
  const QCommandLineOption language(
      "language", "Language file to use instead of TAVRO_1D.lng beside the program.", "FILE.lng");
  const QCommandLineOption run(
      "run",
      "With --screenshot: run the case with graphs first; WHEN is \"end\", or a fraction of "
      "the final time at which the picture is taken and the run stopped.",
      "WHEN");
  const QCommandLineOption dialog(
      "dialog",
      "With --screenshot: picture input dialog N (1 general, 2 positions, 8 water flow, 9 "
      "atmospheric boundary, 10 solute, 11 inverse estimation, 12 plant, 13 irrigation, \"detail\" "
      "numerical detail, \"table\" series table, \"climate\" the case's climatic table) "
      "instead.",
      "N");
  const QCommandLineOption noGraphs(
      "no-graphs", "With --run: run without drawing at each recording instant (only the end).");
  const QCommandLineOption size("size", "With --screenshot: the window's size, e.g. 1600x1000.",
                                "WxH");
  parser.addOptions({screenshot, caseOption, language, run, dialog, noGraphs, size});
  parser.process(app);

  tavro::MainWindowOptions options;
  // The language option only replaces the language file path in the options; all three paths below
  // use it.
  if (parser.isSet(language)) options.paths.languageFile = parser.value(language);
  // --dialog is checked first, so with both options it wins over --run and --size. Without
  // --screenshot, --case, --run, --dialog, --no-graphs and --size are parsed but have no effect,
  // and the main window opens as usual.
  if (parser.isSet(screenshot) && parser.isSet(dialog))
    return DialogScreenshot(std::move(options), parser.value(caseOption), parser.value(screenshot),
                            parser.value(dialog));
  if (parser.isSet(screenshot))
    return Screenshot(std::move(options), parser.value(caseOption), parser.value(screenshot),
                      parser.value(run), !parser.isSet(noGraphs),
                      parser.value(size));

  tavro::MainWindow window(std::move(options));
  return app.exec();
}
