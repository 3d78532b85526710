// Draws a figure description with QPainter: data series from their files, formula series,
// the four axes (linear or logarithmic, with minor ticks), titles and legends written with
// THyperText. Paper units are mm; the page is LMargin + Width + 30 by TMargin + Height + 25.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

#include "figures/Kurvex.h"

namespace tavro {

class FigurePainter {
 public:
  // Reads the series' data files and evaluates the formulas now; what cannot be read is
  // listed in Problems() and left out of the drawing.
  explicit FigurePainter(TKurvex k, int lang = 1);

  QSizeF PageMm() const;
  // Draws the page with its top-left at the painter's origin, `pxPerMm` device pixels per mm.
  void Paint(QPainter& p, double pxPerMm) const;
  const QStringList& Problems() const { return problems_; }
  const TKurvex& figure() const { return k_; }
  // The points of series i (1-based) in axis values, gaps as NaN; for tests.
  const std::vector<QPointF>& Points(int i) const { return points_[size_t(i - 1)]; }

 private:
  void Load();
  TKurvex k_;
  int lang_;
  std::vector<std::vector<QPointF>> points_;
  QStringList problems_;
};

// Writes the figure to `out`: ".png" (at 150 dpi), ".svg" or ".pdf". False with `error`
// set when the extension is unknown or the file cannot be written.
bool ExportFigure(const FigurePainter& f, const QString& out, QString* error);

// Symbol-font letters ("[s]q" is θ) as Greek letters, so that any font with Greek glyphs
// draws them.
QString SymbolToGreek(const QString& text);

}  // namespace tavro
