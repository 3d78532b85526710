/*
 * Turns a figure file into a picture from the command line. It ensures a Qt application exists,
 * offscreen unless a platform is already set, then reads the figure and reports the painter's
 * problems as warnings before exporting. It returns 1 on a read or export error and 0 otherwise.
 */
#include "cli/FigureCommand.h"

#include <QGuiApplication>
#include <iostream>
#include <memory>

#include "figures/FigurePainter.h"
#include "util/FileIO.h"

namespace tavro {

int FigureCommand(int argc, char** argv, const std::string& kvx, const std::string& out) {
  // Fonts need a GUI application; drawing into a file needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QGuiApplication> app;
  // An existing application is reused; one made here lives only until the function returns.
  if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
  TKurvex k;
  try {
    k = ReadFigFile(kvx);
  } catch (const FileError& e) {
    std::cerr << "tavro1d: error: " << e.what() << "\n";
    return 1;
  }
  const FigurePainter figure(std::move(k));
  for (const QString& p : figure.Problems())
    std::cerr << "tavro1d: warning: " << kvx << ": " << p.toStdString() << "\n";
  QString error;
  if (!ExportFigure(figure, QString::fromStdString(out), &error)) {
    std::cerr << "tavro1d: error: " << error.toStdString() << "\n";
    return 1;
  }
  std::cout << "Wrote " << out << "\n";
  return 0;
}

}  // namespace tavro
