// The window's figure commands: write a figure file of the case and show it in the
// built-in figure window, or in the external plotter named in the settings file
// ([Figure] Plotter=...).
#pragma once

#include <QString>
#include <string>

#include "app/Language.h"
#include "figures/FigureMakers.h"

class QWidget;

namespace tavro {

struct Case;
class TSoil;
class TFigureWindow;

// Texts 1..37 of section "OutputResults" (English when there is no language file).
ViewerTexts ReadViewerTexts(const LanguageFile& language);

// The program named by "Plotter" in section "Figure" of the settings file; "" for the
// built-in window.
QString ConfiguredPlotter(const QString& settingsFile);

// Writes `figure` as name + ".kvx" and shows it: in the plotter named in the settings file,
// or in a figure window (owned by `parent`, deleted when closed), which is returned. Null
// when a plotter was started or the file could not be written; `error` gets what went wrong.
// The soil and plant dialogs show their curves this way.
// `texts`: the figure window's words (section "FigureWindow" of the language file).
TFigureWindow* ShowFigure(QWidget* parent, MadeFigure& figure, const std::string& name, int lang,
                          const QString& settingsFile, QString* error,
                          const TextTable& texts = {});

// Writes result figure `figure` (see ResultFigure) and shows it. Returns the window shown
// (owned by `parent`, deleted when closed), or null when a plotter was started or nothing
// was made; `error` gets what went wrong.
TFigureWindow* ShowResultFigure(QWidget* parent, const Case& c, const TSoil& soil,
                                const LanguageFile& language, const QString& settingsFile,
                                int figure, int layer, QString* error);

}  // namespace tavro
