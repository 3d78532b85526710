// Wizard dialog 3: the water retention curve of each soil layer (model, drying and wetting
// parameters, measuring temperature, soil name and comment), the estimator's "Fixed"
// marks in an inverse estimation, and the two head/water-content conversions.
#pragma once

#include <vector>

#include "dialogs/SoilParams.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tavro {

class TSoilDialog : public TSoilParamsDialog {
  Q_OBJECT
 public:
  TSoilDialog(DialogContext& ctx, QWidget* parent = nullptr);

  // 1: display only (every value box and the model list disabled, the status bar shown);
  // the layer can still be changed.
  void SetShowMode(int mode);
  int ShowMode = 0;

  // F2: a water content asked for, its pressure head told.
  void PressureHeadOfWaterContent();
  // The calculator panel: a pressure head asked for, its water content told.
  void WaterContentOfPressureHead();
  void LoadOtherSoil();
  void ShowFigure();

 protected:
  bool readBoxes() override;
  void showLayer() override;
  void storeCase(Case& work) override;

 private:
  void cbRFChange(int index);
  bool forcedVanGenuchten() const;  // layer 1 must be the unimodal van Genuchten curve
  bool readsWetting(int rf) const;
  bool marksShown() const;
  void askForSoilOfNewCase();
  void applyEnabling();

  QComboBox* cbRF = nullptr;
  QLabel* Label1 = nullptr;  // "Retention model :"
  QLineEdit* Edit[16] = {};  // Edit1 .. Edit15 as the form names them
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
            *CheckBox5 = nullptr;
  QLabel *lblWetting = nullptr, *lblFixed = nullptr;
  QPushButton *btnLoad = nullptr, *btnFigure = nullptr, *Panel1 = nullptr;
  QWidget* legend_ = nullptr;
  std::vector<Bind> binds_;
  QStringList own_;  // texts of this dialog
};

}  // namespace tavro
