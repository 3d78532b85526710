/*
 * Turns case results and curves into figures on screen. ReadViewerTexts fills the viewer's texts
 * from the language file. ConfiguredPlotter reads the external plotter's name from the settings
 * file. ShowFigure writes the figure file, then hands it to that plotter or opens it in a built-in
 * window. ShowResultFigure builds a result figure of the case and passes it through ShowFigure
 * with the case name, language and the language file's window texts.
 */
#include "app/FigureCommands.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "case/Case.h"
#include "figures/FigureWindow.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

namespace tavro {

ViewerTexts ReadViewerTexts(const LanguageFile& language) {
  ViewerTexts t;
  // Without a language file, the default texts of ViewerTexts come back unchanged.
  if (!language.exists()) return t;
  for (int i = 1; i <= ViewerTexts::Count; ++i)
    t.Msg[i] = language.message("OutputResults", "Msg" + QString::number(i)).toStdString();
  // Keys of the form MsgN never reach Extra, even those numbered above Count, so those are
  // dropped; any other key of the section is kept under its own name.
  static const QRegularExpression numbered("^Msg[0-9]+$");
  for (const QString& key : language.keys("OutputResults"))
    if (!numbered.match(key).hasMatch())
      t.Extra[key.toStdString()] = language.value("OutputResults", key).toStdString();
  return t;
}

QString ConfiguredPlotter(const QString& settingsFile) {
  return LanguageFile(settingsFile).value("Figure", "Plotter").trimmed();
}

TFigureWindow* ShowFigure(QWidget* parent, MadeFigure& figure, const std::string& name, int lang,
                          const QString& settingsFile, QString* error, const TextTable& texts) {
  QString kvx;
  try {
    // A failed write sets only `error` and returns before any plotter is tried.
    kvx = QString::fromStdString(WriteFigure(figure, name));
  } catch (const FileError& e) {
    if (error) *error = QString::fromStdString(e.what());
    return nullptr;
  }
  if (const QString plotter = ConfiguredPlotter(settingsFile); !plotter.isEmpty()) {
    // A started plotter means no window, so the result is null; if the plotter fails to start, the
    // figure falls through to the built-in window and `error` says so.
    if (StartPlotter(plotter, kvx)) return nullptr;
    if (error) *error = "\"" + plotter + "\" cannot be started; the figure is shown here.";
  }
  auto* w = new TFigureWindow(parent);
  w->setTexts(texts);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // The window is shown even when Open fails, so the user sees it with whatever could be read, and
  // `error` carries its problems.
  if (!w->Open(kvx, lang) && error) *error = w->problems();
  w->show();
  return w;
}

TFigureWindow* ShowResultFigure(QWidget* parent, const Case& c, const TSoil& soil,
                                const LanguageFile& language, const QString& settingsFile,
                                int figure, int layer, QString* error) {
  auto made = ResultFigure(c, soil, ReadViewerTexts(language), figure, layer);
  // Nothing made gives null with `error` left as it was.
  if (!made) return nullptr;
  return ShowFigure(parent, *made, c.CaseName + ResultFigureSuffix(figure), c.Lang, settingsFile,
                    error, language.table("FigureWindow"));
}

}  // namespace tavro
