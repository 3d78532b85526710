// Wizard dialog 13: the economics and the irrigation block whose amount the optimisation
// searches.
#pragma once

#include "dialogs/WizardDialog.h"

class QLabel;
class QLineEdit;

namespace tavro {

class TIrrigationInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TIrrigationInfo(DialogContext& ctx, QWidget* parent = nullptr);

 protected:
  bool store(Case& work) override;

 private:
  QLineEdit *edWUE = nullptr, *edPC = nullptr, *edPW = nullptr, *edStart = nullptr,
            *edIntensity = nullptr;
  QLabel* lblIntensity = nullptr;
};

}  // namespace tavro
