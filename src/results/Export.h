// The main window's figure kept outside the program: a picture file, or printed together
// with the case's summary.
#pragma once

#include <QImage>
#include <QString>

class QPagedPaintDevice;

namespace tavro {

// Writes `figure` to `file` as PNG, SVG or PDF after the file's extension. The SVG and PDF
// hold the figure as a picture at its own resolution. Returns "" or what went wrong.
QString ExportFigure(const QImage& figure, const QString& file);

// Draws `figure` on the first page, as large as the page allows, and `summary` (plain text,
// in a fixed-width font) on the pages after it. False when the device cannot be painted on.
bool PrintFigure(QPagedPaintDevice& device, const QImage& figure, const QString& summary);

}  // namespace tavro
