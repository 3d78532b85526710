// Wizard dialog 9: how the soil surface meets the atmosphere (the type and the values each
// type needs, the climatic or evaporation file), the temperature the case starts from and
// the lower boundary for heat; and the table editor of the climatic file.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/WizardDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tavro {

// The climatic file as the table shows it: the lines above the first data row as they are
// (titles, the column line), then one row per data line with the file's own texts in the
// file's units: time, wind (m/s), air temperature (degC), humidity (%, "---" for none),
// precipitation (mm per record), radiation (MJ/m2/h), date, remark.
struct ClimaticRows {
  static constexpr int Fields = 8;
  std::vector<std::string> head;
  std::vector<int> line;  // 1-based line of each row in the file
  std::vector<std::vector<std::string>> rows;
};

// Reads `file` from line `startRow` (1-based) on; lines there that are not data are passed over.
ClimaticRows ReadClimaticRows(const std::string& file, int startRow);
// The file text: the head, then each row with its fields joined by ", " (a date or remark
// with blanks or commas in double quotes). Rows with an empty time are left out.
std::string ClimaticFileText(const ClimaticRows& rows);

class TClimaticTable : public QDialog {
  Q_OBJECT
 public:
  TClimaticTable(Prompts& prompts, int tUnit, QWidget* parent = nullptr);
  // A cell that is no number: %1 its row, %2 its text.
  QString notANumber = "Row %1: \"%2\" is not a valid number.";

  void setRows(const ClimaticRows& rows);
  // The head and the rows entered; valid after the table closed with Save.
  const ClimaticRows& rows() const { return rows_; }

  QTableWidget* grid() const { return StringGrid1; }
  QPushButton* saveButton() const { return btnSave; }
  QPushButton* addRowButton() const { return btnAdd; }
  QPushButton* delRowButton() const { return btnDel; }

 private:
  bool collect();  // every number checked before anything is taken

  Prompts& prompts_;
  ClimaticRows rows_;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton *btnSave = nullptr, *btnAdd = nullptr, *btnDel = nullptr, *btnCancel = nullptr;
};

class TAtmosBC : public TWizardDialog {
  Q_OBJECT
 public:
  TAtmosBC(DialogContext& ctx, QWidget* parent = nullptr);

  // How the climatic table is shown (tests answer it).
  std::function<int(QDialog&)> exec = [](QDialog& d) { return d.exec(); };

 protected:
  bool store(Case& work) override;

 private:
  void cbABCChange();
  void CBlbcChange();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void showFile();
  // Message n of the language file, or the built-in English text.
  QString msg(int n, const char* english) const;
  // The variable the temperature field is stored into for the chosen type.
  double& temperatureOf(Case& c) const;

  QComboBox *cbABC = nullptr, *CBlbc = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
         *Label9 = nullptr, *Label10 = nullptr, *lblTempUnit = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
            *Edit5 = nullptr, *Edit6 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
  QSpinBox* seLoadingStart = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  // What each temperature field showed when it was filled: a field left alone keeps its
  // value to the last digit.
  QString shownTemp_, shownTBot_, shownRH_;
  double filledTemp_ = 0;
  bool filled_ = false;
};

}  // namespace tavro
