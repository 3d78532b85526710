// Wizard dialog 8: the initial condition of water flow, the upper and lower boundary
// conditions with their values or series files, automatic irrigation, and the numerical
// detail of the water-flow solver.
#pragma once

#include <QString>
#include <functional>

#include "dialogs/WizardDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavro {

class TWaterInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TWaterInfo(DialogContext& ctx, QWidget* parent = nullptr);

  // How the numerical-detail dialog and the table editor are shown (tests answer them).
  std::function<int(QDialog&)> exec = [](QDialog& d) { return d.exec(); };

  static constexpr int MessageCount = 16;

 protected:
  bool store(Case& work) override;

 private:
  QString msg(int n) const { return msg_[n]; }
  void cbICChange();
  void CBubcChange();
  void CBlbcChange();
  void chkAutoIrgChange();
  void seObsPtChange();
  void TableEdit3Click();
  void btnNumericalDatailClick();
  bool autoIrrigationApplies() const;

  QString msg_[MessageCount + 1];
  QComboBox *cbIC = nullptr, *CBubc = nullptr, *CBlbc = nullptr;
  QLabel *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label7 = nullptr,
         *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *lblIrgIntensity = nullptr,
         *lblSuffix = nullptr;
  QLineEdit *Edit1 = nullptr, *edUBflux = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QPushButton *BitBtn2 = nullptr, *bbUBflux = nullptr, *FileSelect3 = nullptr,
              *TableEdit3 = nullptr, *btnNumericalDatail = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
  QCheckBox* chkAutoIrg = nullptr;
  QLineEdit *edAutoIrgDepth = nullptr, *edIrgIntensity = nullptr, *edCriticalValue = nullptr;
  QSpinBox* seObsPt = nullptr;
  QWidget* irrigation_ = nullptr;  // the row of automatic irrigation
  bool filled_ = false;            // the controls show the case: choices are the user's
};

// The settings of the water-flow solver.
class TNumericalDetailOfWaterFlow : public QDialog {
  Q_OBJECT
 public:
  // `language`: the texts of section "NumericalDetail" (English without one).
  explicit TNumericalDetailOfWaterFlow(Case& c, Prompts& prompts, QWidget* parent = nullptr,
                                       const LanguageFile* language = nullptr);

 protected:
  void done(int r) override;

 private:
  void RadioGroup1Click();
  Case& c_;
  Prompts& prompts_;
  const LanguageFile* language_ = nullptr;
  QButtonGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
  QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr, *SpinEdit3 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
};

}  // namespace tavro
