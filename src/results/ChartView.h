// The main window's drawing surface: shows the charts' picture at its own size.
#pragma once

#include <QWidget>

#include "results/Charts.h"

namespace tavro {

class ChartView : public QWidget {
 public:
  explicit ChartView(QWidget* parent = nullptr);
  TCharts& charts() { return charts_; }
  // Call after drawing into charts().image().
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TCharts charts_;
};

}  // namespace tavro
