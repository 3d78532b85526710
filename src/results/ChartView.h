// The main window's drawing surface: shows the charts' picture at its own size, and grows
// the picture with the room the window gives it.
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "results/Charts.h"

namespace tavro {

class ChartView : public QWidget {
 public:
  // The surface at scale 1 (px); a larger window scales it up, never down.
  static constexpr int BaseWidth = 1000, BaseHeight = 600;

  explicit ChartView(QWidget* parent = nullptr);
  TCharts& charts() { return charts_; }
  // Call after drawing into charts().image().
  void refresh();
  // Draws with `draw` now, and again whenever the surface changes size.
  void show(std::function<void(TCharts&)> draw);
  // Scales the surface to fill `room` (the visible part of the window), keeping its shape.
  void fit(QSize room);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TCharts charts_;
  std::function<void(TCharts&)> draw_;
};

// The scroll area around the surface: its size decides the surface's scale.
class ChartArea : public QScrollArea {
 public:
  explicit ChartArea(ChartView* view, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ChartView* view_;
};

}  // namespace tavro
