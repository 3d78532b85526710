// Wizard dialog 10: the salt's initial and boundary conditions, the salt, the transport
// model (convection-dispersion or random walk) and the crystallisation and uptake settings.
#pragma once

#include "dialogs/WizardDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavro {

class TSoluteInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TSoluteInfo(DialogContext& ctx, QWidget* parent = nullptr);

 protected:
  bool store(Case& work) override;

 private:
  void CBicChange();
  void CBubcChange();
  void CBlbcChange();
  void CBstmodelChange();

  QComboBox *cbIC = nullptr, *CBubc = nullptr, *CBlbc = nullptr, *CBsolute = nullptr,
            *CBstmodel = nullptr;
  QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr,
         *lblCrystal = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
            *edCrystal = nullptr, *edUptakeRatio = nullptr, *ed_Ds = nullptr, *ed_V = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
  QGroupBox* noWater_ = nullptr;  // dispersion and velocity of a case without water flow
  bool filled_ = false;
};

}  // namespace tavro
