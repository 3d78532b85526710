// Wizard dialog 12: the plant's uptake, root and growth parameters with their equations, the
// four plant figures and loading another plant file. The values are case values; the plant
// file is written with the case.
#pragma once

#include <QString>
#include <vector>

#include "dialogs/WizardDialog.h"

class QLineEdit;
class QPushButton;

namespace tavro {

class TPlantDialog : public TWizardDialog {
  Q_OBJECT
 public:
  TPlantDialog(DialogContext& ctx, QWidget* parent = nullptr);

  // Figure kinds of the buttons (the main window's figure makers).
  enum Figure { fgReduction = 10, fgRootDensity = 11, fgRootDepthAndLai = 12, fgCropCoefficient = 13 };

 protected:
  bool store(Case& work) override;

 private:
  struct Box {
    QLineEdit* edit;
    double Case::*value;
    QString field;  // how a message names it
  };
  void FormShow();
  void ShowFigure(int kind);
  void bbOpenClick();

  std::vector<Box> boxes_;
  QLineEdit* edPlantName = nullptr;
};

}  // namespace tavro
