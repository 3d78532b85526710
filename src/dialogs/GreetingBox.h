// The about box: program name and version.
#pragma once

#include <QDialog>

namespace tavro {

class TGreetingBox : public QDialog {
  Q_OBJECT
 public:
  explicit TGreetingBox(QWidget* parent = nullptr);
};

// The program's version as shown to the user ("2.21").
QString ProgramVersion();

}  // namespace tavro
