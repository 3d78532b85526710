#include "results/ChartView.h"

#include <QPainter>

namespace tavro {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  setObjectName("Image1");
  refresh();
}

void ChartView::refresh() {
  setFixedSize(charts_.image().size());
  update();
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, charts_.image());
}

}  // namespace tavro
