#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>

#include "util/Paths.h"

namespace tavro {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), case_(std::make_unique<Case>()) {
  case_->ExeDir = QCoreApplication::applicationDirPath().toStdString();
  case_->MyDocDir = QDir::homePath().toStdString();
  case_->BaseDir = case_->MyDocDir;
  case_->SetDefaultValues();
  setWindowTitle(QString::fromStdString("TAVRO_1D - " + ExtractFileName(case_->CaseName)));
  setCentralWidget(new QLabel(tr("TAVRO_1D"), this));
  statusBar();
  resize(800, 600);
}

MainWindow::~MainWindow() = default;

}  // namespace tavro
