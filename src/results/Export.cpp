/*
 * Writes the figure to a picture file chosen by its extension, or prints it with a text summary.
 * The PNG, SVG and PDF paths of ExportFigure return an empty string on success and a message
 * otherwise. The PDF path and PrintFigure both place the image with DrawFitted. PrintFigure
 * reports only whether painting began and ended.
 */
#include "results/Export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tavro {

namespace {

// The figure scaled to fit `area`, centred at its top.
void DrawFitted(QPainter& p, const QImage& figure, QRect area) {
  // Largest size inside the area with the figure's proportions: a 1000×600 figure in a 2000×1000
  // area becomes 1667×1000, placed (2000 − 1667)/2 = 166 px from the left.
  const QSize s = figure.size().scaled(area.size(), Qt::KeepAspectRatio);
  p.drawImage(QRect(area.x() + (area.width() - s.width()) / 2, area.y(), s.width(), s.height()),
              figure);
}

}  // namespace

QString ExportFigure(const QImage& figure, const QString& file) {
  const QString ext = QFileInfo(file).suffix().toLower();
  // Checked before any file is opened, so a null figure creates no file.
  if (figure.isNull()) return "There is no figure to export.";
  if (ext == "png") {
    return figure.save(file, "PNG") ? QString() : file + ": the picture could not be written.";
  }
  if (ext == "svg") {
    // An SVG that carries the figure as an embedded PNG, at the figure's size in pixels.
    QByteArray png;
    // The PNG is encoded into memory first so that it can be written into the SVG as a base64 data
    // URI.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    figure.save(&buffer, "PNG");
    const QString w = QString::number(figure.width()), h = QString::number(figure.height());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return file + ": " + out.errorString();
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.write(QString("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%2\" "
                      "viewBox=\"0 0 %1 %2\">\n<image width=\"%1\" height=\"%2\" "
                      "xlink:href=\"data:image/png;base64,")
                  .arg(w, h)
                  .toUtf8());
    out.write(png.toBase64());
    out.write("\"/>\n</svg>\n");
    return out.commit() ? QString() : file + ": " + out.errorString();
  }
  if (ext == "pdf") {
    QPdfWriter pdf(file);
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    pdf.setTitle(QFileInfo(file).completeBaseName());
    QPainter p;
    if (!p.begin(&pdf)) return file + ": the PDF could not be written.";
    // The painter's origin lies at the top-left of the printable area, so the printable rectangle
    // is moved to start at 0,0.
    DrawFitted(p, figure, pdf.pageLayout().paintRectPixels(pdf.resolution()).translated(
                              -pdf.pageLayout().paintRectPixels(pdf.resolution()).topLeft()));
    return p.end() ? QString() : file + ": the PDF could not be written.";
  }
  return file + ": give the name an extension .png, .svg or .pdf.";
}

bool PrintFigure(QPagedPaintDevice& device, const QImage& figure, const QString& summary) {
  QPainter p;
  if (!p.begin(&device)) return false;
  const QRect page(0, 0, p.viewport().width(), p.viewport().height());
  DrawFitted(p, figure, page);
  if (!summary.isEmpty()) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(9);
    p.setFont(f);
    const QFontMetrics fm(f, &device);
    // Starting at the page height makes the first line call newPage, so the summary begins on the
    // page after the figure.
    int y = page.height();  // a new page first
    for (const QString& line : summary.split('\n')) {
      if (y + fm.height() > page.height()) {
        device.newPage();
        y = 0;
      }
      // drawText takes a baseline, hence the ascent added to the line's top.
      p.drawText(0, y + fm.ascent(), line);
      y += fm.lineSpacing();
    }
  }
  return p.end();
}

}  // namespace tavro
