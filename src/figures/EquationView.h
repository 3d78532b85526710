// The equations of the soil property models with their parameter labels, written with
// THyperText: the equation at the top, then one label per parameter, rows 33 px apart,
// right-aligned against the column where a dialog puts its value boxes.
#pragma once

#include <QStringList>
#include <QWidget>

namespace tavro {

enum class PropertyEquation {
  Retention1, Retention2,  // Shiozawa; bimodal
  Conductivity1, Conductivity2, Conductivity3, Conductivity4,  // modified Campbell, Varnok, van Genuchten, Shiozawa
  Thermal, Albedo, Solute, Enhancement
};

struct EquationText {
  QStringList equation;  // lines of marked-up text
  QStringList labels;    // one per value box, top to bottom
};

// `mFree`: the retention model 1 shows m when it is not tied to n.
EquationText EquationFor(PropertyEquation e, bool mFree = true);

class TEquationView : public QWidget {
 public:
  explicit TEquationView(QWidget* parent = nullptr);
  void setEquation(PropertyEquation e, bool mFree = true);
  const EquationText& text() const { return text_; }
  // x (px) where the labels end: a dialog places its value boxes from here, rows 33 px apart
  // starting at labelTop().
  int labelRight() const { return 200; }
  int labelTop() const;
  // Room (px) between the equation and the first row, for column headings of the boxes.
  void setHeadingRoom(int px) { headingRoom_ = px; updateGeometry(); }
  int Lang = 1;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  EquationText text_;
  int headingRoom_ = 0;
};

}  // namespace tavro
