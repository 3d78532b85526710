// Wizard dialog 4: the unsaturated hydraulic conductivity of each soil layer (model, Ks in
// cm per case time unit, a_k, b_k, c_k) and the estimator's "Fixed" marks.
#pragma once

#include <vector>

#include "dialogs/SoilParams.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tavro {

class TKparams : public TSoilParamsDialog {
  Q_OBJECT
 public:
  TKparams(DialogContext& ctx, QWidget* parent = nullptr);

  // 2: the values are results of an estimation, shown but not edited.
  void SetFitMode(int mode);
  int FitMode = 0;

  void ShowFigure();

 protected:
  bool readBoxes() override;
  void showLayer() override;
  void storeCase(Case& work) override;

 private:
  void cbKFChange(int index);
  bool forcedVanGenuchten() const;
  void applyEnabling();

  QComboBox* cbKF = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
  QLabel* lblFixed = nullptr;
  QPushButton* btnFigure = nullptr;
  std::vector<Bind> binds_;
  QStringList own_;
};

}  // namespace tavro
