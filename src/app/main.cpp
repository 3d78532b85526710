#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include "app/MainWindow.h"

namespace {

// Saves a picture of the main window with a case open, for the documentation.
int Screenshot(tavro::MainWindowOptions options, const QString& caseFile, const QString& png) {
  options.autoStart = false;
  tavro::MainWindow window(std::move(options));
  const QString file = caseFile.isEmpty() ? QString::fromStdString(window.currentCase().ExeDir) +
                                                "/Examples/Infiltration.in"
                                          : QDir::current().absoluteFilePath(caseFile);
  if (!window.OpenCaseFile(file)) return 1;
  window.show();
  QApplication::processEvents();
  if (!window.grab().save(png)) {
    fprintf(stderr, "TAVRO_1D: could not write %s\n", qPrintable(png));
    return 1;
  }
  return 0;
}

}  // namespace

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
  parser.addOptions({screenshot, caseOption, language});
  parser.process(app);

  tavro::MainWindowOptions options;
  if (parser.isSet(language)) options.paths.languageFile = parser.value(language);
  if (parser.isSet(screenshot))
    return Screenshot(std::move(options), parser.value(caseOption), parser.value(screenshot));

  tavro::MainWindow window(std::move(options));
  return app.exec();
}
