// The main window of the desktop program.
#pragma once

#include <QMainWindow>
#include <memory>

#include "case/Case.h"

namespace tavro {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  Case& currentCase() { return *case_; }

 private:
  std::unique_ptr<Case> case_;
};

}  // namespace tavro
