// Wizard dialog 11: the experiment of an inverse estimation and where its measured data
// are. With water flow it is TInverseInfo (seven types of experiment); with solute
// transport alone it is TSoluteInverseInfo (a concentration profile).
#pragma once

#include <QString>

#include "dialogs/WizardDialog.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tavro {

class TInverseInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TInverseInfo(DialogContext& ctx, QWidget* parent = nullptr);

  static constexpr int MessageCount = 14;

 protected:
  bool store(Case& work) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString msg(int n) const { return msg_[n]; }
  int type() const;
  void cbTypeChange();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void SpinEdit1Change();
  void Edit1Change();
  void Language();
  void select(int button);
  void setShown(std::initializer_list<QWidget*> ws, bool on);

  QString msg_[MessageCount + 1];
  QComboBox* cbType = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
            *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit12 = nullptr;
  QPushButton *Select1 = nullptr, *Select2 = nullptr, *Select3 = nullptr, *Select4 = nullptr,
              *Select5 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
            *CheckBox4 = nullptr, *CheckBox5 = nullptr;
  bool AllowChangeLanguage = false;
  bool filled_ = false;  // the controls show the case: changes are the user's
  int openedType_ = 0;
};

class TSoluteInverseInfo : public TWizardDialog {
  Q_OBJECT
 public:
  TSoluteInverseInfo(DialogContext& ctx, QWidget* parent = nullptr);

 protected:
  bool store(Case& work) override;

 private:
  void ShowParams();
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton *Select1 = nullptr, *Select2 = nullptr;
};

}  // namespace tavro
