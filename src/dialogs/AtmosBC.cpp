/*
 * Edits a case's atmospheric boundary condition and the lower boundary for heat flow, and lets the
 * user edit the climatic data file row by row. cbABCChange writes the chosen type into the case at
 * once and decides which fields and buttons apply. store later reads the fields back; temperatures
 * and humidity are taken only when their text differs from what was filled in, so untouched values
 * keep their exact stored numbers. For file types, BitBtn3Click reads the file with
 * ReadClimaticRows, edits it in TClimaticTable, whose collect checks the grid, and writes it back
 * through ClimaticFileText.
 */
#include "dialogs/AtmosBC.h"
#include "dialogs/Table.h"
#include "help/HelpContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "case/CaseFile.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"
#include "util/TextData.h"

namespace tavro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Temperatures in degC to a tenth; a value with more digits keeps them all.
QString Celsius(double kelvin) {
  // The one-decimal text is used only when parsing it back and adding AbsoluteZero gives exactly
  // the stored kelvin; otherwise all digits are shown. store compares each field with this text,
  // so a field left untouched never rounds the stored value.
  const double c = kelvin - AbsoluteZero;
  const QString tenth = Q(FormatFloat("#0.0", c));
  const auto back = ParseNumber(tenth);
  return back && *back + AbsoluteZero == kelvin ? tenth : NumberText(c);
}

// Uses 12 significant digits; e.g. a fraction of 0.65 gives "65".
QString Percent(double fraction) { return QString::number(100 * fraction, 'g', 12); }

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(parent);
  SetText(l, name, text);
  return l;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(80);
  SetNumberValidator(e);
  return e;
}

// The unit is given in seconds. Any other count gives an empty word, so the header shows only the
// time label.
QString TimeUnitWord(int tUnit, const LanguageFile& language) {
  switch (tUnit) {
    case 1: return language.text("Dialogs", "UnitSecond", "second");
    case 60: return language.text("Dialogs", "UnitMinute", "min");
    case 3600: return language.text("Dialogs", "UnitHour", "hour");
    case 86400: return language.text("Dialogs", "UnitDay", "day");
    default: return "";
  }
}

bool IsNumber(const std::string& s) { return ParseDouble(s).has_value(); }

// A data line: time, wind, temperature, humidity ("---" allowed), precipitation, radiation.
bool IsDataRow(const std::vector<std::string>& f) {
  if (f.size() < 6) return false;
  for (int i = 0; i < 6; ++i)
    if (!IsNumber(f[i]) && !(i == 3 && f[i] == "---")) return false;
  return true;
}

// A field holding a space, comma or tab is wrapped in double quotes; any other field is written as
// it is.
std::string FieldText(const std::string& s) {
  if (s.find_first_of(" ,\t") == std::string::npos) return s;
  return "\"" + s + "\"";
}

}  // namespace

ClimaticRows ReadClimaticRows(const std::string& file, int startRow) {
  ClimaticRows out;
  const std::vector<std::string> lines = ReadLines(file);
  const size_t first = static_cast<size_t>(std::max(startRow, 1) - 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i < first) {
      out.head.push_back(lines[i]);
      continue;
    }
    std::vector<std::string> f = SplitDataLine(lines[i]);
    if (!IsDataRow(f)) continue;
    f.resize(ClimaticRows::Fields);
    out.rows.push_back(std::move(f));
    out.line.push_back(static_cast<int>(i + 1));
  }
  return out;
}

std::string ClimaticFileText(const ClimaticRows& rows) {
  std::string text;
  for (const std::string& h : rows.head) text += h + "\n";
  for (const auto& r : rows.rows) {
    // A row with an empty time field is not written.
    if (r.empty() || r[0].empty()) continue;
    size_t n = r.size();
    while (n > 6 && r[n - 1].empty()) --n;  // no empty trailing fields
    std::string line;
    for (size_t i = 0; i < n; ++i) {
      if (i) line += ", ";
      // The first six fields are written as they are. Later fields become "-" when empty and are
      // quoted when needed; e.g. {0, 2, 15, 60, 0, 0.5, "", ""} becomes "0, 2, 15, 60, 0, 0.5".
      line += i >= 6 ? FieldText(r[i].empty() ? "-" : r[i]) : r[i];
    }
    text += line + "\n";
  }
  return text;
}

// ---------------------------------------------------------------- climatic table

static QStringList ClimaticHeaders(int tUnit, const LanguageFile& language) {
  // Builds nine headers to match the grid: a blank one over the line-number column, the six data
  // columns, the date and a blank last one. Each label falls back to its English text.
  auto t = [&](const char* key, const char* english) {
    return language.text("ClimaticTable", key, english);
  };
  return {"",
          t("Time", "   time") + "\n   " + TimeUnitWord(tUnit, language),
          t("Wind", " Wind V.") + "\n   m/s",
          t("AirTemperature", " T. of air") + "\n    C",
          t("Humidity", "R.H. of air") + "\n    %",
          t("Precipitation", " Prec.") + "\n    mm/h",
          t("Radiation", " Rs.") + "\n   MJ/m2/h",
          t("Date", "date"),
          ""};
}

TClimaticTable::TClimaticTable(Prompts& prompts, int tUnit, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
  setObjectName("ClimaticTable");
  setProperty(help::HelpContextProperty, help::hcTable);  // F1 opens its page
  setWindowTitle("Climatic Condition");
  // Column 0 holds the file line number; columns 1 to 8 hold fields 0 to 7 of a row.
  StringGrid1 = new QTableWidget(0, 9, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setHorizontalHeaderLabels(ClimaticHeaders(tUnit, LanguageFile()));
  for (int col = 1; col < 9; ++col) StringGrid1->setColumnWidth(col, 80);
  StringGrid1->setColumnWidth(0, 40);
  StringGrid1->setColumnWidth(8, 120);
  const TableButtons b = LayOutTable(this, StringGrid1);
  btnSave = b.save;
  btnAdd = b.add;
  btnDel = b.del;
  btnCancel = b.cancel;
  // The minimum width is the sum of all column widths plus 28 px.
  int width = 28;
  for (int col = 0; col < 9; ++col) width += StringGrid1->columnWidth(col);
  StringGrid1->setMinimumSize(width, 360);

  // The dialog closes only when collect accepts every row.
  connect(btnSave, &QPushButton::clicked, this, [this] {
    if (collect()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    const int r = StringGrid1->rowCount();
    StringGrid1->insertRow(r);
    // The new row gets a read-only empty number cell, like the blank rows that setRows adds.
    auto* n = new QTableWidgetItem;
    n->setFlags(Qt::ItemIsEnabled);
    StringGrid1->setItem(r, 0, n);
  });
  connect(btnDel, &QPushButton::clicked, this, [this] {
    // Removes the last row, not the selected one; nothing happens when the grid is empty.
    if (StringGrid1->rowCount() > 0) StringGrid1->removeRow(StringGrid1->rowCount() - 1);
  });
}

void TClimaticTable::setRows(const ClimaticRows& rows) {
  // rows_ keeps head, which collect copies into its result.
  rows_ = rows;
  const int n = static_cast<int>(rows.rows.size()) + 2;  // two blank rows to add to
  StringGrid1->setRowCount(n);
  for (int r = 0; r < n; ++r) {
    const bool data = r < static_cast<int>(rows.rows.size());
    // Data rows show their 1-based file line, right-justified to 4 characters; the two trailing
    // blank rows show none.
    auto* number = new QTableWidgetItem(data ? Q(SetLengthRJ(std::to_string(rows.line[r]), 4)) : "");
    number->setFlags(Qt::ItemIsEnabled);  // the line in the file, not to be edited
    StringGrid1->setItem(r, 0, number);
    for (int col = 1; col < 9; ++col)
      StringGrid1->setItem(r, col, new QTableWidgetItem(data ? Q(rows.rows[r][col - 1]) : ""));
  }
}

bool TClimaticTable::collect() {
  ClimaticRows out;
  out.head = rows_.head;
  for (int r = 0; r < StringGrid1->rowCount(); ++r) {
    std::vector<std::string> f(ClimaticRows::Fields);
    bool any = false;
    for (int col = 1; col < 9; ++col) {
      const QTableWidgetItem* item = StringGrid1->item(r, col);
      f[col - 1] = item ? item->text().trimmed().toStdString() : std::string();
      any = any || !f[col - 1].empty();
    }
    if (!any) continue;  // a blank row
    // Only the first six fields must be numbers, and the fourth may be "---"; the date and the
    // last column are free text. On the first bad field its cell gets focus and the message shows
    // the 1-based grid row and the value. rows_ then stays as it was.
    for (int col = 1; col <= 6; ++col) {
      const std::string& v = f[col - 1];
      if (IsNumber(v) || (col == 4 && v == "---")) continue;
      StringGrid1->setCurrentCell(r, col);
      StringGrid1->setFocus();
      prompts_.error(this, notANumber.arg(r + 1).arg(Q(v)));
      return false;
    }
    out.rows.push_back(std::move(f));
    // Edited rows have no file line, so each one gets 0.
    out.line.push_back(0);
  }
  rows_ = std::move(out);
  return true;
}

// ---------------------------------------------------------------- the dialog

TAtmosBC::TAtmosBC(DialogContext& ctx, QWidget* parent) : TWizardDialog(ctx, 9, parent) {
  setObjectName("AtmosBC");
  setProperty(help::HelpContextProperty, help::hcAtmospheric);  // F1 opens its page
  setWindowTitle("Atmospheric Boundary Condition");
  Case& c = w();

  cbABC = new QComboBox(this);
  SetItems(cbABC, "cbABC",
           {"Non-evaporative condition", "Constant condition",
            "Prescribed cumulaive evaporation (using a file)", "Variable condition (using a file)",
            "Prescribed potential transpiration (zero evaporation)"});
  Label1 = NewLabel(this, "Label1", "Type ");
  Label2 = NewLabel(this, "Label2", "Aerodynamic resistance=");
  Edit1 = NewEdit(this, "Edit1");
  Label6 = NewLabel(this, "Label6", "Surface (mulch) resistance =");
  Edit6 = NewEdit(this, "Edit6");
  Label3 = new QLabel(this);  // air or initial soil temperature, by heat flow
  Label3->setObjectName("Label3");
  BitBtn1 = new QPushButton("?", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  BitBtn1->setMaximumWidth(28);
  Edit2 = NewEdit(this, "Edit2");
  lblTempUnit = new QLabel("C", this);
  lblTempUnit->setObjectName("lblTempUnit");
  lblTempUnit->setProperty("lngKey", "Label10.Caption");  // the unit of both temperatures
  Label4 = NewLabel(this, "Label4", "Relative humidity of air =");
  Edit3 = NewEdit(this, "Edit3");
  Label5 = NewLabel(this, "Label5", "File name");
  Edit4 = new QLineEdit(this);
  Edit4->setObjectName("Edit4");
  Edit4->setEnabled(false);  // only shows the name: the file is chosen
  BitBtn2 = new QPushButton("...", this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAutoDefault(false);
  BitBtn2->setToolTip("Change file");
  BitBtn2->setProperty("lngHint", "BitBtn2.Hint");
  BitBtn3 = new QPushButton("Table", this);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn3->setProperty("lngKey", "BitBtn3.Caption");
  BitBtn3->setAutoDefault(false);
  BitBtn3->setToolTip("Browse or edit the table");
  Label7 = NewLabel(this, "Label7", "row number at which loading starts ");
  seLoadingStart = new QSpinBox(this);
  seLoadingStart->setObjectName("seLoadingStart");
  seLoadingStart->setRange(0, 100000);

  auto* g = new QGridLayout;
  g->addWidget(Label1, 0, 0);
  g->addWidget(cbABC, 0, 1, 1, 4);
  g->addWidget(Label2, 1, 0);
  g->addWidget(Edit1, 1, 1);
  g->addWidget(new QLabel("s/cm", this), 1, 2);
  g->addWidget(Label6, 2, 0);
  g->addWidget(Edit6, 2, 1);
  g->addWidget(new QLabel("s/cm", this), 2, 2);
  auto* temp = new QHBoxLayout;
  temp->addWidget(BitBtn1);
  temp->addWidget(Label3, 1);
  g->addLayout(temp, 3, 0);
  g->addWidget(Edit2, 3, 1);
  g->addWidget(lblTempUnit, 3, 2);
  g->addWidget(Label4, 4, 0);
  g->addWidget(Edit3, 4, 1);
  g->addWidget(new QLabel("%", this), 4, 2);
  g->addWidget(Label5, 5, 0);
  g->addWidget(Edit4, 5, 1, 1, 2);
  g->addWidget(BitBtn2, 5, 3);
  g->addWidget(BitBtn3, 5, 4);
  g->addWidget(Label7, 6, 0);
  g->addWidget(seLoadingStart, 6, 1);
  g->setColumnStretch(1, 1);

  GroupBox1 = new QGroupBox(this);
  SetText(GroupBox1, "GroupBox1", "  Lower Boundary Condition for Heat Movement ");
  CBlbc = new QComboBox(GroupBox1);
  SetItems(CBlbc, "CBlbc", {"Constant temperature", "Zero temperature gradient"});
  Label8 = NewLabel(GroupBox1, "Label8", "Temperature=");
  Edit5 = NewEdit(GroupBox1, "Edit5");
  Label10 = NewLabel(GroupBox1, "Label10", "C");
  Label9 = NewLabel(GroupBox1, "Label9", "Type :");
  auto* gl = new QGridLayout(GroupBox1);
  gl->addWidget(Label9, 0, 0);
  gl->addWidget(CBlbc, 0, 1, 1, 2);
  gl->addWidget(Label8, 1, 0);
  gl->addWidget(Edit5, 1, 1);
  gl->addWidget(Label10, 1, 2);
  gl->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(g);
  layout->addWidget(GroupBox1);
  addButtons(layout, true);
  ApplyTexts(this, ctx.language, "AtmosBC");
  // With a language file, the window title and both button hints are taken from it.
  if (ctx.language.exists()) {
    setWindowTitle(ctx.language.value("AtmosBC", "AtmosBC.Caption"));
    BitBtn2->setToolTip(ctx.language.message("AtmosBC", "BitBtn2.Hint"));
    BitBtn3->setToolTip(ctx.language.message("AtmosBC", "BitBtn3.Hint"));
  }

  // An estimation: the experiment sets the surface.
  if (c.Mode == 2 && c.IPET_type == 1) c.ABC_type = 2;
  if (c.Mode == 2 && c.IPET_type == 2) c.ABC_type = 1;
  // shownTBot_ keeps the filled text, so store reads Edit5 only when it was edited.
  Edit5->setText(shownTBot_ = Celsius(c.TBot));
  Label3->setText(c.Heat ? msg(2, "Initial soil temperature=") : msg(1, "Air temperature ="));
  GroupBox1->setEnabled(c.Heat);
  BitBtn1->setEnabled(!c.Heat);
  CBlbc->setCurrentIndex(c.Heat && c.H_L_BC_type == 2 ? 1 : 0);
  // An ABC_type outside 1 to 5 is shown as the nearest end; the combo index is 0-based.
  cbABC->setCurrentIndex(std::clamp<int>(c.ABC_type, 1, 5) - 1);
  // These calls run before filled_ is set, so cbABCChange shows no type-4 warning and opens no
  // file chooser while the dialog is filled.
  cbABCChange();
  CBlbcChange();

  connect(cbABC, &QComboBox::currentIndexChanged, this, &TAtmosBC::cbABCChange);
  connect(CBlbc, &QComboBox::currentIndexChanged, this, &TAtmosBC::CBlbcChange);
  connect(BitBtn1, &QPushButton::clicked, this, &TAtmosBC::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TAtmosBC::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TAtmosBC::BitBtn3Click);
  // In an estimation the bottom of the sample starts at the temperature of the rest.
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (w().Mode == 2 && filled_) Edit5->setText(t);
  });
  cbABC->setFocus();
  // From here on cbABCChange may warn and ask for a file, and in an estimation Edit2 edits are
  // copied into Edit5.
  filled_ = true;
}

QString TAtmosBC::msg(int n, const char* english) const {
  // Message n is looked up as "MsgN" in the AtmosBC section only when a language file exists;
  // otherwise the English text is used.
  return ctx_.language.exists() ? ctx_.language.message("AtmosBC", "Msg" + QString::number(n))
                                : QString(english);
}

double& TAtmosBC::temperatureOf(Case& c) const {
  // Types 2 and 3 edit the air temperature; types 1, 4 and 5 edit the initial soil temperature.
  // The result is a reference into the case.
  const int t = cbABC->currentIndex() + 1;
  return t == 2 || t == 3 ? c.TAir : c.TIni;
}

void TAtmosBC::showFile() { Edit4->setText(relative(w().FL_Clmtc_Con)); }

void TAtmosBC::cbABCChange() {
  Case& c = w();
  const int t = cbABC->currentIndex() + 1;
  // The type goes into the case right away, before store runs; store then reads it back as t.
  c.ABC_type = static_cast<std::int8_t>(t);
  // After filling, type 4 without heat flow only gets a warning. The type is already stored, but
  // the fields and buttons stay as they were.
  if (t == 4 && !c.Heat && filled_) {
    ctx_.prompts.inform(this, msg(3, "This option is not valid unless heat movement is simulated."));
    return;
  }
  seLoadingStart->setEnabled(false);
  // The field shows the variable it is stored into.
  filledTemp_ = temperatureOf(c);
  // filledTemp_ and shownTemp_ let store keep the exact stored value while Edit2 is left
  // untouched.
  Edit2->setText(shownTemp_ = Celsius(filledTemp_));
  Edit6->setText(NumberText(c.RM));
  const bool estimation = c.Mode == 2;
  const auto enable = [](std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* x : ws) x->setEnabled(on);
  };
  bool fileRow = false;
  switch (t) {
    case 1:
      // Type 1 keeps the file name only in an estimation with IPET_type 1.
      if (!(estimation && c.IPET_type == 1)) c.FL_Clmtc_Con.clear();
      enable({Label2, Edit1, Label4, Edit3, Edit6, Label5, BitBtn2, BitBtn3}, false);
      enable({Label3, Edit2, lblTempUnit}, true);
      break;
    case 2: {
      // The file row is used only in an estimation with IPET_type 1 or 4; otherwise the name is
      // cleared.
      const bool withFile = estimation && (c.IPET_type == 1 || c.IPET_type == 4);
      if (!withFile) c.FL_Clmtc_Con.clear();
      enable({Label2, Edit1, Label3, Edit2, lblTempUnit, Label4, Edit3}, true);
      Edit6->setEnabled(false);
      Label5->setEnabled(withFile);
      const bool buttons = estimation || c.IPET_type == 4;
      BitBtn2->setEnabled(buttons);
      BitBtn3->setEnabled(false);  // an evaporation file is no climatic table
      Edit1->setText(NumberText(c.RA));
      Edit3->setText(shownRH_ = Percent(c.RHAir));
      fileRow = withFile;
      break;
    }
    case 3:
      enable({Label3, Edit2, lblTempUnit, BitBtn2, Label5}, true);
      enable({Label2, Edit1, Label4, Edit3, Edit6, BitBtn3}, false);
      fileRow = true;
      break;
    default:  // 4, 5: climatic data or potential transpiration from the file
      enable({Label3, Edit2, lblTempUnit, BitBtn2, Label5, seLoadingStart}, true);
      enable({Label2, Edit1, Label4, Edit3}, false);
      Edit6->setEnabled(t == 4);  // the mulch resistance enters type 4's evaporation
      BitBtn3->setEnabled(t == 4);
      seLoadingStart->setValue(c.LoadingStartRow);
      fileRow = true;
      break;
  }
  // The help button is active only for types 2 and 3 without heat flow.
  BitBtn1->setEnabled(!c.Heat && t != 4 && t != 5 && t != 1);
  if (fileRow) {
    // The name is trimmed. An empty name opens the file chooser at once, but only after
    // construction.
    c.FL_Clmtc_Con = std::string(Trim(c.FL_Clmtc_Con));
    if (c.FL_Clmtc_Con.empty() && filled_) BitBtn2Click();
  }
  showFile();
}

void TAtmosBC::CBlbcChange() {
  const bool constant = CBlbc->currentIndex() == 0;
  // The bottom temperature can be edited only for a constant temperature and only with heat flow.
  for (QWidget* x : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label10),
                     static_cast<QWidget*>(Edit5)})
    x->setEnabled(constant && w().Heat);
}

void TAtmosBC::BitBtn1Click() {
  if (!w().Heat)
    ctx_.prompts.inform(this, msg(4, "Since heat flow is not simulated, soil temperature is assumed equal to air temperature."));
}

void TAtmosBC::BitBtn2Click() {
  Case& c = w();
  // Type 3, or any type in an estimation, asks for a cumulative evaporation file; the others ask
  // for climatic data.
  ctx_.prompts.inform(this, c.ABC_type == 3 || c.Mode == 2
                                ? msg(5, "Please input name of the file which holds time change of measured cumulative evaporation amount.")
                                : msg(6, "Please input name of the file which holds the climatic data"));
  const QString chosen = ctx_.prompts.chooseDataFile(
      this, "text file (*.dat *.txt *.csv)", Q(c.FL_Clmtc_Con.empty() ? c.BaseDir : c.FL_Clmtc_Con));
  if (!chosen.isEmpty()) c.FL_Clmtc_Con = chosen.toStdString();
  showFile();
}

void TAtmosBC::BitBtn3Click() {
  Case& c = w();
  // Without a file name there is nothing to open.
  if (c.FL_Clmtc_Con.empty()) return;
  // The spin box value is stored in the case before the file is read, even if the table is then
  // cancelled.
  c.LoadingStartRow = seLoadingStart->value();
  ClimaticRows rows;
  try {
    rows = ReadClimaticRows(c.FL_Clmtc_Con, c.LoadingStartRow);
  } catch (const std::exception& e) {
    ctx_.prompts.error(this, e.what());
    return;
  }
  TClimaticTable table(ctx_.prompts, c.T_unit, this);
  table.setWindowTitle(msg(7, "Climatic Condition"));
  // The table is built with English texts and then relabelled from the language file, including
  // its not-a-number message.
  table.findChild<QTableWidget*>("StringGrid1")
      ->setHorizontalHeaderLabels(ClimaticHeaders(c.T_unit, ctx_.language));
  ApplyTableTexts(&table, ctx_.language);
  table.notANumber = ctx_.language.text("Table", "MsgNotANumber", table.notANumber);
  table.setRows(rows);
  if (exec(table) != QDialog::Accepted) return;
  // The bundled examples stay as shipped; the file is replaced whole or not at all.
  const std::string refusal = SaveRefusal(c.FL_Clmtc_Con, c.ExeDir);
  // A non-empty refusal text means the file may not be written; the text is shown and nothing is
  // saved.
  if (!refusal.empty()) {
    ctx_.prompts.error(this, Q(refusal));
    return;
  }
  try {
    WriteFileAtomic(c.FL_Clmtc_Con, ClimaticFileText(table.rows()));
  } catch (const std::exception& e) {
    ctx_.prompts.error(this, e.what());
  }
}

bool TAtmosBC::store(Case& c) {
  // Only the fields the type uses are read; a field left as it was filled keeps its value.
  auto temperature = [&](QLineEdit* field, const QString& shown, double& out) {
    if (!field->isEnabled() || field->text() == shown) return true;
    double v = 0;
    // A bad number makes store fail. A good one is read in °C and stored in kelvin by adding
    // AbsoluteZero.
    if (!number(field, v)) return false;
    out = v + AbsoluteZero;
    return true;
  };
  const int t = c.ABC_type;
  // typed starts at the filled value, so an untouched Edit2 leaves it unchanged.
  double typed = filledTemp_;
  if (!temperature(Edit2, shownTemp_, typed)) return false;
  switch (t) {
    case 1:
      // The air is the soil's temperature once one is typed; a case that keeps its own
      // air temperature (a freezing column) keeps it while the field is left alone.
      if (typed != filledTemp_ || Edit2->text() != shownTemp_) {
        c.TIni = typed;
        c.TAir = c.TIni;
      }
      break;
    case 2:
    case 3:
      c.TAir = typed;
      // With heat the field is the initial soil temperature too.
      if (c.Heat && Edit2->text() != shownTemp_) c.TIni = typed;
      break;
    default:
      c.TIni = typed;
      c.LoadingStartRow = seLoadingStart->value();
      break;
  }
  if (t == 2) {
    // For type 2 the aerodynamic resistance is always read, whether it was edited or not.
    if (!number(Edit1, c.RA)) return false;
    if (Edit3->text() != shownRH_) {
      double rh = 0;
      if (!number(Edit3, rh)) return false;
      // Humidity is typed in percent and stored as a fraction, so 65 becomes 0.65; values outside
      // 0 to 100 are refused.
      if (rh < 0 || rh > 100)
        return refuse(Edit3, ctx_.language.text("AtmosBC", "MsgHumidity",
                                                "The relative humidity must be between 0 and 100 %."));
      c.RHAir = rh / 100;
    }
  }
  // The mulch resistance is read only when its field is enabled, which cbABCChange allows for type
  // 4 only.
  if (Edit6->isEnabled() && !number(Edit6, c.RM)) return false;
  if (c.Heat) {
    // Combo index 0 means constant temperature (1) and index 1 zero gradient (2); TBot is read
    // only for type 1.
    c.H_L_BC_type = static_cast<std::int8_t>(CBlbc->currentIndex() + 1);
    if (c.H_L_BC_type == 1 && !temperature(Edit5, shownTBot_, c.TBot)) return false;
  }
  // An empty Edit4 keeps the case's file name; otherwise the shown name is made absolute against
  // BaseDir.
  if (!Edit4->text().isEmpty())
    c.FL_Clmtc_Con = GetAbsoluteDirectory(c.BaseDir, Edit4->text().toStdString());
  return true;
}

}  // namespace tavro
