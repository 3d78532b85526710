// The built-in figure window: draws a figure file, redraws it on demand (after a new run)
// and saves it as PNG, SVG or PDF. An external plotter, when one is configured, is started
// on the figure file instead.
#pragma once

#include "components/TextTable.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;

namespace tavro {

class FigurePainter;

class FigureView : public QWidget {
 public:
  explicit FigureView(QWidget* parent = nullptr);
  void setFigure(std::shared_ptr<const FigurePainter> f);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::shared_ptr<const FigurePainter> figure_;
};

class TFigureWindow : public QDialog {
  Q_OBJECT
 public:
  explicit TFigureWindow(QWidget* parent = nullptr);
  // The window's words in the user's language (section "FigureWindow").
  void setTexts(const TextTable& texts);
  // Reads and draws `kvx`; false (with the reason shown) when the file cannot be read.
  bool Open(const QString& kvx, int lang = 1);
  const QString& file() const { return file_; }
  // Problems of the last Open (data files missing, formulas that do not parse).
  QString problems() const;
  const FigurePainter* painter() const { return figure_.get(); }
  // Saves the drawing by the extension of `out`; false with a message on failure.
  bool SaveAs(const QString& out, QString* error = nullptr);

 private:
  void chooseAndSave();
  QString file_;
  int lang_ = 1;
  std::shared_ptr<FigurePainter> figure_;
  FigureView* view_ = nullptr;
  QLabel* notes_ = nullptr;
  TextTable texts_;
};

// Starts `program` on `kvx` without a shell and without waiting; false when it cannot start.
bool StartPlotter(const QString& program, const QString& kvx);

}  // namespace tavro
