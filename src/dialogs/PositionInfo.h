// Wizard dialog 2: the column's depth, the first and last element, the layer borders and
// the observation points (cm, depth positive downwards).
#pragma once

#include "dialogs/WizardDialog.h"

class QLabel;
class QLineEdit;
class QSpinBox;

namespace tavro {

class TPositionInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TPositionInfo(DialogContext& ctx, QWidget* parent = nullptr);

 protected:
  bool store(Case& work) override;

 private:
  void seNumLayerChange();
  void seBorderNumberChange();
  void seNumObsChange();
  void seObsptNoChange();
  // The field's number into the border or point it shows; false (refused) when not one.
  bool takeBorder();
  bool takeObs();

  QLineEdit *ed_z_lb = nullptr, *ed_dz_top = nullptr, *ed_dz_bot = nullptr;
  QSpinBox *seNumLayer = nullptr, *seBorderNumber = nullptr, *seNumObs = nullptr,
           *seObsptNo = nullptr;
  QLineEdit *ed_z_border = nullptr, *ed_z_obs = nullptr;
  QLabel *Label5 = nullptr, *Label10 = nullptr;
  int shownBorder_ = 1, shownObs_ = 1;  // which entry each field shows
  OffsetArray<double, 0, MaxLayer> border_;
  OffsetArray<double, 0, MaxObs> obs_;
};

}  // namespace tavro
