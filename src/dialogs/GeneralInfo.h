// Wizard dialog 1: what the case is (objective, processes) and its time discretisation.
#pragma once

#include "dialogs/WizardDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tavro {

// Passes 1 as its wizard place; store returns false when a value is refused and writes the
// accepted ones into the case.
class TGeneralInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TGeneralInfo(DialogContext& ctx, QWidget* parent = nullptr);

 protected:
  bool store(Case& work) override;

 private:
  void CBobjectiveChange();
  void cbTimeUnitChange();
  void ed_t_endExit();
  void SpeedButton2Click();
  // Seconds in the chosen time unit, or the case's T_unit when no unit is selected.
  int unitSeconds() const;

  QLineEdit* edComment = nullptr;
  QComboBox* CBobjective = nullptr;
  QCheckBox *chkWater = nullptr, *chkSolute = nullptr, *chkHeat = nullptr, *chkRec = nullptr;
  QComboBox* cbTimeUnit = nullptr;
  QLineEdit *ed_t_end = nullptr, *ed_dt_ini = nullptr, *ed_dt_max = nullptr, *ed_int_rec = nullptr;
  QToolButton* SpeedButton2 = nullptr;
};

}  // namespace tavro
