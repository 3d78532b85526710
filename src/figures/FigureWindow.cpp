/*
 * Shows a figure file in a dialog. Open reads the file into a FigurePainter, which it shares with
 * the FigureView that paints it scaled to fit. The notes label lists what could not be drawn, or
 * the read error. Redraw calls Open again with the stored file and language, so the file is read
 * from disk once more. SaveAs passes the drawing to ExportFigure, which picks the format by
 * extension. StartPlotter runs an external program on the figure file instead.
 */
#include "figures/FigureWindow.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "figures/FigurePainter.h"
#include "util/FileIO.h"

namespace tavro {

FigureView::FigureView(QWidget* parent) : QWidget(parent) {
  setObjectName("FigureView");
  setMinimumSize(300, 260);
  setAutoFillBackground(false);
}

void FigureView::setFigure(std::shared_ptr<const FigurePainter> f) {
  figure_ = std::move(f);
  updateGeometry();
  update();
}

QSize FigureView::sizeHint() const {
  if (!figure_) return {500, 450};
  const QSizeF mm = figure_->PageMm();
  // Only the starting size uses this scale. A 125 by 100 mm page asks for 525 by 420 px.
  const double s = 4.2;  // px per mm: a 125-mm page is about 520 px wide
  return QSize(int(mm.width() * s), int(mm.height() * s));
}

void FigureView::paintEvent(QPaintEvent*) {
  QPainter w(this);
  w.fillRect(rect(), palette().window());
  if (!figure_) return;
  // Drawn into an image whose resolution fits the page to the view, so that the texts
  // keep their size relative to the frame.
  const QSizeF mm = figure_->PageMm();
  // The smaller ratio keeps the whole page visible with its shape intact. A 400 by 300 px view of
  // a 125 by 100 mm page gives min(3.2, 3.0) = 3.0 px per mm.
  const double s = std::min(width() / mm.width(), height() / mm.height());
  const qreal dpr = devicePixelRatioF();
  QImage img(QSize(int(mm.width() * s * dpr), int(mm.height() * s * dpr)), QImage::Format_ARGB32_Premultiplied);
  // Dots per metre are device pixels per mm times 1000, so the image reports the resolution it is
  // drawn at. With s = 3 and dpr = 2 that is 6000.
  const int dpm = int(std::lround(s * dpr * 1000));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  {
    // The inner block ends this painter before the image is scaled and drawn onto the widget.
    QPainter p(&img);
    figure_->Paint(p, s * dpr);
  }
  // This is set only after painting, so Paint works in device pixels. drawImage then places the
  // image at its logical size mm * s, centred by the offset.
  img.setDevicePixelRatio(dpr);
  w.drawImage(QPointF((width() - mm.width() * s) / 2, (height() - mm.height() * s) / 2), img);
}

TFigureWindow::TFigureWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("FigureWindow");
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  view_ = new FigureView(this);
  layout->addWidget(view_, 1);
  notes_ = new QLabel(this);
  notes_->setObjectName("Notes");
  notes_->setWordWrap(true);
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notes_->hide();
  layout->addWidget(notes_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(tr("&Save as..."), QDialogButtonBox::ActionRole);
  save->setObjectName("SaveAs");
  QPushButton* reload = buttons->addButton(tr("&Redraw"), QDialogButtonBox::ActionRole);
  reload->setObjectName("Redraw");
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);
  connect(save, &QPushButton::clicked, this, &TFigureWindow::chooseAndSave);
  connect(reload, &QPushButton::clicked, this, [this] { Open(file_, lang_); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFigureWindow::setTexts(const TextTable& texts) {
  texts_ = texts;
  // The buttons are found by the object names given in the constructor.
  findChild<QPushButton*>("SaveAs")->setText(texts_("SaveAs.Caption", tr("&Save as...")));
  findChild<QPushButton*>("Redraw")->setText(texts_("Redraw.Caption", tr("&Redraw")));
}

bool TFigureWindow::Open(const QString& kvx, int lang) {
  file_ = kvx;
  lang_ = lang;
  setWindowTitle(QFileInfo(kvx).fileName());
  try {
    // Only a malformed figure file throws here. Unreadable data files and bad formulas end up in
    // Problems() instead.
    figure_ = std::make_shared<FigurePainter>(ReadFigFile(kvx.toStdString()), lang);
  } catch (const FileError& e) {
    // A failed Open drops the previous figure, so SaveAs refuses rather than saving an old
    // drawing.
    figure_.reset();
    view_->setFigure(nullptr);
    notes_->setText(QString::fromStdString(e.what()));
    notes_->show();
    return false;
  }
  view_->setFigure(figure_);
  notes_->setText(figure_->Problems().join("\n"));
  notes_->setVisible(!figure_->Problems().isEmpty());
  // The dialog's size hint follows the view's hint, which depends on the new page size.
  resize(sizeHint());
  return true;
}

QString TFigureWindow::problems() const { return notes_->text(); }

bool TFigureWindow::SaveAs(const QString& out, QString* error) {
  if (!figure_) {
    if (error) *error = texts_("Msg1", tr("No figure is open."));
    return false;
  }
  return ExportFigure(*figure_, out, error);
}

void TFigureWindow::chooseAndSave() {
  const QFileInfo in(file_);
  const QString out = QFileDialog::getSaveFileName(
      this, texts_("SaveCaption", tr("Save the figure")),
      in.absolutePath() + "/" + in.completeBaseName() + ".png",
      texts_("Filter", tr("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)")));
  // An empty name means the file dialog was cancelled.
  if (out.isEmpty()) return;
  QString error;
  if (!SaveAs(out, &error)) QMessageBox::warning(this, windowTitle(), error);
}

bool StartPlotter(const QString& program, const QString& kvx) {
  if (program.isEmpty()) return false;
  // The path goes as one argument, so spaces in it need no quoting.
  return QProcess::startDetached(program, {kvx});
}

}  // namespace tavro
