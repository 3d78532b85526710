/*
 * Shows a TCharts picture in a widget fixed to the picture's size, and rescales it when the
 * enclosing scroll area is resized. ChartArea::resizeEvent calls fit, which resizes the picture,
 * reruns the stored draw callback, then refresh fixes the widget size and repaints.
 */
#include "results/ChartView.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace tavro {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  setObjectName("Image1");
  refresh();
}

void ChartView::refresh() {
  setFixedSize(charts_.image().size());
  update();
}

void ChartView::show(std::function<void(TCharts&)> draw) {
  draw_ = std::move(draw);
  // An empty callback is kept, so later resizes draw nothing.
  if (draw_) draw_(charts_);
  refresh();
}

void ChartView::fit(QSize room) {
  // Steps of 5 % keep a window being dragged from redrawing at every pixel.
  const double a = std::floor(20 * std::max(1.0, std::min(room.width() / double(BaseWidth),
                                                          room.height() / double(BaseHeight)))) /
                   20;
  // Example: room 1530×900 gives min(1.53, 1.5) = 1.5, floor(30)/20 = 1.5, so a 1500×900 picture.
  // An unchanged scale skips the redraw.
  if (a == charts_.Adjuster) return;
  charts_.Adjuster = a;
  charts_.resize(QSize(static_cast<int>(BaseWidth * a), static_cast<int>(BaseHeight * a)));
  if (draw_) draw_(charts_);
  refresh();
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, charts_.image());
}

ChartArea::ChartArea(ChartView* view, QWidget* parent) : QScrollArea(parent), view_(view) {
  setWidget(view);
}

void ChartArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Runs after the base handler so that the viewport already has its new size.
  view_->fit(viewport()->size());
}

}  // namespace tavro
