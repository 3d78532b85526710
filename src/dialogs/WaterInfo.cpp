/*
 * Builds the water flow wizard page: the initial condition, the upper boundary with optional
 * automatic irrigation, and the lower boundary. Each part is a combo box whose choice decides
 * which labels and edits are shown. The constructor loads the case into the widgets and runs each
 * change handler once by hand before connecting it, so the first display is drawn without signals.
 * store writes the widgets back into the case, saving each type as combo index plus one. The
 * lower-boundary series can be edited in a TTable and saved as a CSV file, and Numerical Detail
 * opens TNumericalDetailOfWaterFlow, which writes the case itself only on OK.
 */
#include "dialogs/WaterInfo.h"
#include "help/HelpContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "dialogs/Table.h"
#include "util/FileIO.h"
#include "util/Paths.h"

namespace tavro {

namespace {

// Index 0 is unused so that message numbers start at 1. The empty entries are numbers the code
// below never asks for.
const char* const EnglishMessages[TWaterInfo::MessageCount + 1] = {
    "",
    "Initial volumetric water content =",
    "Initial pressure head =",
    "Initial pressure head at the soil surface =",
    "File name",
    "",
    "",
    "Liquid water flux at the soil surface =",
    "Pressure head at the soil surface = ",
    "",
    "Pressure head =",
    "",
    "",
    "",
    "Please select file which contain time evolution of lower boundary flux.",
    "Pressure Head at the Lower B.C.",
    "Marginal pressure head =",
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Names the time unit from its length in seconds, in the chosen language. Any other length gives
// an empty word, which leaves the second line of the table's time header blank.
QString TimeUnitWord(int tUnit, const LanguageFile& language) {
  switch (tUnit) {
    case 1: return language.text("Dialogs", "UnitSecond", "second");
    case 60: return language.text("Dialogs", "UnitMinute", "min");
    case 3600: return language.text("Dialogs", "UnitHour", "hour");
    case 86400: return language.text("Dialogs", "UnitDay", "day");
    default: return "";
  }
}

QLabel* Caption(QWidget* parent, const char* name, const QString& english) {
  auto* l = new QLabel(parent);
  SetText(l, name, english);
  return l;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(80);
  return e;
}

// Auto-default is off so that Return in an edit does not press a browse button.
QPushButton* Browse(QWidget* parent, const char* name, const QString& text = "...") {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TWaterInfo::TWaterInfo(DialogContext& ctx, QWidget* parent) : TWizardDialog(ctx, 8, parent) {
  setObjectName("WaterInfo");
  setProperty(help::HelpContextProperty, help::hcWaterFlow);  // F1 opens its page
  section_ = "WaterInfo";
  setWindowTitle("Water Flow Information");
  // Every message starts as English, so without a language file all of them stay English.
  for (int i = 0; i <= MessageCount; ++i) msg_[i] = EnglishMessages[i];
  if (ctx.language.exists())  // the language file replaces messages 1 to 15
    for (int i = 1; i <= 15; ++i)
      msg_[i] = ctx.language.message("WaterInfo", "Msg" + QString::number(i));
  for (int i = 16; i <= MessageCount; ++i)  // added later: English without a key
    msg_[i] = say(qPrintable("Msg" + QString::number(i)), EnglishMessages[i]);

  // Initial condition
  auto* ic = new QGroupBox(this);
  SetText(ic, "GroupBox1", "  Initial Condition  ");
  cbIC = new QComboBox(ic);
  // The item order matters: store saves index + 1 as IC_type, and cbICChange treats index 3 as the
  // profile file.
  SetItems(cbIC, "cbIC",
           {"Uniform water content", "Uniform pressure head", "Static profile (equilibrium)",
            "Prescribed water content profile"});
  Label2 = new QLabel(ic);
  Label2->setObjectName("Label2");
  Edit1 = NumberEdit(ic, "Edit1");
  BitBtn2 = Browse(ic, "BitBtn2");
  RadioButton1 = new QRadioButton(ic);
  SetText(RadioButton1, "RadioButton1", "Drying");
  RadioButton2 = new QRadioButton(ic);
  SetText(RadioButton2, "RadioButton2", "Wetting");
  auto* icl = new QGridLayout(ic);
  icl->addWidget(Caption(ic, "Label1", "Type :"), 0, 0);
  icl->addWidget(cbIC, 0, 1, 1, 3);
  icl->addWidget(Label2, 1, 0);
  icl->addWidget(Edit1, 1, 1, 1, 2);
  icl->addWidget(BitBtn2, 1, 3);
  icl->addWidget(Caption(ic, "Label3", "Initial hysteretic process :  "), 2, 0);
  icl->addWidget(RadioButton1, 2, 1);
  icl->addWidget(RadioButton2, 2, 2);
  icl->setColumnStretch(2, 1);

  // Upper boundary
  auto* ub = new QGroupBox(this);
  SetText(ub, "GroupBox2", "  Upper Boundary Condition");
  CBubc = new QComboBox(ub);
  // Index 2 is the flux file and index 3 shows no edit. store saves index + 1 as U_BC_type, and
  // automatic irrigation applies from index 2 on.
  SetItems(CBubc, "CBubc",
           {"Constant liquid water flux (including zero) ", "Constant pressure head (ponding)",
            "Variable water flux (using a file)", "Atmospheric"});
  Label4 = new QLabel(ub);
  Label4->setObjectName("Label4");
  edUBflux = NumberEdit(ub, "edUBflux");
  Label5 = new QLabel(ub);
  Label5->setObjectName("Label5");
  bbUBflux = Browse(ub, "bbUBflux");
  // The irrigation controls share one parent widget so that chkAutoIrgChange can enable them all
  // by walking its children.
  irrigation_ = new QWidget(ub);
  chkAutoIrg = new QCheckBox(irrigation_);
  SetText(chkAutoIrg, "chkAutoIrg", "Irrigate ");
  edAutoIrgDepth = NumberEdit(irrigation_, "edAutoIrgDepth");
  edIrgIntensity = NumberEdit(irrigation_, "edIrgIntensity");
  edCriticalValue = NumberEdit(irrigation_, "edCriticalValue");
  // These defaults stay unless the case already holds automatic irrigation.
  edAutoIrgDepth->setText("1");
  edIrgIntensity->setText("1");
  edCriticalValue->setText("0.02");
  lblIrgIntensity = new QLabel("cm/h", irrigation_);
  lblIrgIntensity->setObjectName("lblIrgIntensity");
  seObsPt = new QSpinBox(irrigation_);
  seObsPt->setObjectName("seObsPt");
  lblSuffix = new QLabel("st", irrigation_);
  lblSuffix->setObjectName("lblSuffix");
  auto* il = new QGridLayout(irrigation_);
  il->setContentsMargins(0, 0, 0, 0);
  il->addWidget(chkAutoIrg, 0, 0);
  il->addWidget(edAutoIrgDepth, 0, 1);
  il->addWidget(Caption(irrigation_, "Label12", "cm of water automatically at an intensity of "), 0, 2);
  il->addWidget(edIrgIntensity, 0, 3);
  il->addWidget(lblIrgIntensity, 0, 4);
  auto* when = new QHBoxLayout;
  when->addWidget(Caption(irrigation_, "Label13", "if VWC of "));
  when->addWidget(seObsPt);
  when->addWidget(lblSuffix);
  when->addWidget(Caption(irrigation_, "Label14", " observation point becomes less than "));
  when->addWidget(edCriticalValue);
  when->addStretch(1);
  il->addLayout(when, 1, 0, 1, 5);
  auto* ubl = new QGridLayout(ub);
  ubl->addWidget(Caption(ub, "Label6", "Type :"), 0, 0);
  ubl->addWidget(CBubc, 0, 1, 1, 3);
  ubl->addWidget(Label4, 1, 0);
  ubl->addWidget(edUBflux, 1, 1);
  ubl->addWidget(Label5, 1, 2);
  ubl->addWidget(bbUBflux, 1, 3);
  ubl->addWidget(irrigation_, 2, 0, 1, 4);
  ubl->setColumnStretch(1, 1);

  // Lower boundary
  auto* lb = new QGroupBox(this);
  SetText(lb, "GroupBox3", "  Lower Boundary Condition");
  CBlbc = new QComboBox(lb);
  // Indexes 0 and 5 take a pressure head, 3 and 4 take a series file (4 being outflow), and 1 and
  // 2 take no value.
  SetItems(CBlbc, "CBlbc",
           {"Constant pressure head", "Gravitational flow (unit gradient)", "Impermeable",
            "Variable pressure head", "Variable flux", "Seepage face"});
  Label7 = new QLabel(lb);
  Label7->setObjectName("Label7");
  Edit3 = NumberEdit(lb, "Edit3");
  Label11 = new QLabel(lb);
  SetText(Label11, "Label11", "cm");
  FileSelect3 = Browse(lb, "FileSelect3");
  TableEdit3 = Browse(lb, "TableEdit3", say("TableEdit3.Caption", "Table"));
  Label9 = new QLabel(lb);
  SetText(Label9, "Label9", "Hydraulic conductance of the filter =");
  Edit4 = NumberEdit(lb, "Edit4");
  Label10 = new QLabel(lb);
  Label10->setObjectName("Label10");
  auto* lbl = new QGridLayout(lb);
  lbl->addWidget(Caption(lb, "Label8", "Type :"), 0, 0);
  lbl->addWidget(CBlbc, 0, 1, 1, 4);
  lbl->addWidget(Label7, 1, 0);
  lbl->addWidget(Edit3, 1, 1);
  lbl->addWidget(Label11, 1, 2);
  lbl->addWidget(FileSelect3, 1, 3);
  lbl->addWidget(TableEdit3, 1, 4);
  lbl->addWidget(Label9, 2, 0);
  lbl->addWidget(Edit4, 2, 1);
  lbl->addWidget(Label10, 2, 2);
  lbl->setColumnStretch(1, 1);

  btnNumericalDatail = new QPushButton(this);
  SetText(btnNumericalDatail, "btnNumericalDatail", "Numerical &Detail");
  btnNumericalDatail->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ic);
  layout->addWidget(ub);
  layout->addWidget(lb);
  layout->addWidget(btnNumericalDatail, 0, Qt::AlignLeft);
  addButtons(layout, true);
  // Edit1 and edUBflux get or lose their validator in the change handlers, depending on the chosen
  // mode.
  for (QLineEdit* e : {Edit1, edUBflux, Edit3, Edit4, edAutoIrgDepth, edIrgIntensity, edCriticalValue})
    if (e != Edit1 && e != edUBflux) SetNumberValidator(e);  // these two may hold a file name
  ApplyTexts(this, ctx.language, "WaterInfo");
  if (ctx.language.exists()) setWindowTitle(ctx.language.value("WaterInfo", "WaterInfo.Caption"));

  // An estimation: the experiment fixes the conditions.
  Case& c = w();
  if (c.Mode == 2) {
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    // The experiment type writes the condition types into the case itself before the combos are
    // set from it, so the combos show the forced choices. Only type 6 leaves the initial condition
    // selectable. Type values not handled below, such as 2, keep the case's lower-boundary type.
    // The upper boundary is always a zero constant flux here.
    const int t = c.IPET_type;
    if (t == 3 || t == 5) {
      c.IC_type = 1;
      c.IniDrying = false;
    } else if (t == 6) {
      c.IniDrying = true;
    } else {
      c.IC_type = 3;
      c.IniDrying = true;
    }
    c.U_BC_type = 1;
    c.QL_top = 0;
    edUBflux->setEnabled(false);
    if (t == 1 || t == 3) c.L_BC_type = 4;
    else if (t == 4) c.L_BC_type = 3;
    else if (t == 5) {
      c.L_BC_type = 1;
      c.P_bot = 0.1;
      c.IniDrying = false;
    } else if (t == 6) c.L_BC_type = 1;
    cbIC->setEnabled(t == 6);
    CBubc->setEnabled(false);
    CBlbc->setEnabled(false);
  }

  // Types are 1-based in the case and 0-based in the combos. The handlers are called by hand
  // because their signals are connected only further down.
  cbIC->setCurrentIndex(c.IC_type - 1);
  CBubc->setCurrentIndex(c.U_BC_type - 1);
  CBlbc->setCurrentIndex(c.L_BC_type - 1);
  // The range is at least 1 so that it stays valid for a case with no observation points.
  // Irrigation is disabled in that case anyway.
  seObsPt->setRange(1, std::max<int>(1, c.NumObs));
  cbICChange();
  CBubcChange();
  CBlbcChange();
  (c.IniDrying ? RadioButton1 : RadioButton2)->setChecked(true);
  // Irrigation values are loaded only for a file or atmospheric upper boundary with a chosen
  // point. The intensity comes from QL_top, the same field as the constant surface flux.
  if (c.U_BC_type >= 3) {
    chkAutoIrg->setChecked(c.ObsPtIrg != 0);
    if (c.ObsPtIrg != 0) {
      edAutoIrgDepth->setText(NumberText(c.AutoIrgDepth));
      edIrgIntensity->setText(NumberText(c.QL_top));
      edCriticalValue->setText(NumberText(c.CriticalValue));
      seObsPt->setValue(c.ObsPtIrg);
    }
  }
  lblIrgIntensity->setText("cm/" + Q(c.SMHD));
  lblSuffix->setVisible(LayoutFor(c.Lang).ordinalLabelsVisible);
  // These run after the irrigation values are set, so the suffix and the enabled state match the
  // loaded values.
  seObsPtChange();
  chkAutoIrgChange();

  connect(cbIC, &QComboBox::currentIndexChanged, this, &TWaterInfo::cbICChange);
  connect(CBubc, &QComboBox::currentIndexChanged, this, &TWaterInfo::CBubcChange);
  connect(CBlbc, &QComboBox::currentIndexChanged, this, &TWaterInfo::CBlbcChange);
  connect(chkAutoIrg, &QCheckBox::toggled, this, &TWaterInfo::chkAutoIrgChange);
  connect(seObsPt, &QSpinBox::valueChanged, this, &TWaterInfo::seObsPtChange);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { selectFile(w().FL_Profile, Edit1); });
  connect(bbUBflux, &QPushButton::clicked, this, [this] { selectFile(w().FL_QL_top, edUBflux); });
  // One browse button serves both series: index 4 picks the outflow file, and the other modes pick
  // the bottom pressure file.
  connect(FileSelect3, &QPushButton::clicked, this, [this] {
    selectFile(CBlbc->currentIndex() == 4 ? w().FL_Outflow : w().FL_P_bot, Edit3);
  });
  // A flux file typed by hand is taken once it names a file that exists.
  connect(edUBflux, &QLineEdit::textEdited, this, [this](const QString& text) {
    // This acts only in file mode and with non-empty text. A relative name is resolved against
    // BaseDir, and text that names no existing file leaves FL_QL_top unchanged.
    if (CBubc->currentIndex() != 2 || text.trimmed().isEmpty()) return;
    const std::string full = GetAbsoluteDirectory(w().BaseDir, text.trimmed().toStdString());
    if (QFileInfo(Q(full)).isFile()) w().FL_QL_top = full;
  });
  connect(TableEdit3, &QPushButton::clicked, this, &TWaterInfo::TableEdit3Click);
  connect(btnNumericalDatail, &QPushButton::clicked, this, &TWaterInfo::btnNumericalDatailClick);
  nextButton()->setFocus();
  // filled_ is set last, so the prompt in CBlbcChange for a missing outflow file fires only on a
  // user change and not during construction.
  filled_ = true;
}

// Shows the chosen initial value from the case. Index 3 shows the profile file name instead,
// read-only and with its browse button. The validator is dropped first so that a file name can be
// put in the edit, and it is restored only for the numeric modes.
void TWaterInfo::cbICChange() {
  const Case& c = w();
  const int item = cbIC->currentIndex();
  BitBtn2->setVisible(item == 3);
  Edit1->setValidator(nullptr);
  switch (item) {
    case 0: Label2->setText(msg(1)); Edit1->setText(NumberText(c.W_ini)); break;
    case 1: Label2->setText(msg(2)); Edit1->setText(NumberText(c.P_ini)); break;
    case 2: Label2->setText(msg(3)); Edit1->setText(NumberText(c.P_top_ini)); break;
    default: Label2->setText(msg(4)); Edit1->setText(relative(c.FL_Profile)); break;
  }
  Edit1->setReadOnly(item == 3);  // the profile file is chosen, not typed
  if (item != 3) SetNumberValidator(Edit1);
}

// Label5 holds the unit for the two numeric modes. Mode 2 shows the flux file name with the browse
// button, and mode 3 hides the edit entirely. The handler ends by recomputing the irrigation
// state, which depends on the mode.
void TWaterInfo::CBubcChange() {
  const Case& c = w();
  const int item = CBubc->currentIndex();
  const bool shown = item != 3;
  Label4->setVisible(shown);
  edUBflux->setVisible(shown);
  Label5->setVisible(item < 2);
  bbUBflux->setVisible(item == 2);
  edUBflux->setValidator(nullptr);
  switch (item) {
    case 0:
      Label4->setText(msg(7));
      Label5->setText("cm/" + Q(c.SMHD));
      edUBflux->setText(NumberText(c.QL_top));
      SetNumberValidator(edUBflux);
      break;
    case 1:
      Label4->setText(msg(8));
      Label5->setText("cm");
      edUBflux->setText(NumberText(c.HPond));
      SetNumberValidator(edUBflux);
      break;
    case 2:
      Label4->setText(msg(4));
      edUBflux->setText(relative(c.FL_QL_top));
      break;
    default:
      break;
  }
  chkAutoIrgChange();
}

// Every widget of the row is hidden first and then only those of the chosen mode are shown, so
// nothing from an earlier mode stays visible. Edit3 is made editable again for the same reason.
void TWaterInfo::CBlbcChange() {
  Case& c = w();
  const int item = CBlbc->currentIndex();
  for (QWidget* x : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Edit3),
                     static_cast<QWidget*>(Label11), static_cast<QWidget*>(FileSelect3),
                     static_cast<QWidget*>(TableEdit3), static_cast<QWidget*>(Label9),
                     static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Label10)})
    x->setVisible(false);
  Edit3->setValidator(nullptr);
  Edit3->setReadOnly(false);
  if (item == 0 || item == 5) {
    Label7->setText(msg(item == 0 ? 10 : 16));
    Edit3->setText(NumberText(c.P_bot));
    SetNumberValidator(Edit3);
    for (QWidget* x : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(Label11)})
      x->setVisible(true);
  } else if (item == 3 || item == 4) {
    Label7->setText(msg(4));
    Edit3->setReadOnly(true);
    for (QWidget* x : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(FileSelect3), static_cast<QWidget*>(TableEdit3)})
      x->setVisible(true);
    // On switching to variable flux with no outflow file, the user is told to pick one and the
    // file dialog opens at once.
    if (item == 4 && c.FL_Outflow.empty() && filled_) {
      ctx_.prompts.inform(this, msg(14));
      selectFile(c.FL_Outflow, Edit3);
    }
    Edit3->setText(relative(item == 4 ? c.FL_Outflow : c.FL_P_bot));
  }
  // The porous plate under a pressure or a flux; not with heat.
  if ((item == 0 || item == 3) && !c.Heat) {
    Label9->setVisible(true);
    Edit4->setVisible(true);
    Label10->setVisible(true);
    Label10->setText("1/" + Q(c.SMHD));
    // The edit shows HC_filter times T_unit, and store divides by T_unit again. For example,
    // T_unit 3600 and HC_filter 0.001 show 3.6.
    Edit4->setText(NumberText(c.T_unit * c.HC_filter));
  }
}

// store uses this too, to decide whether the irrigation fields are read and saved.
bool TWaterInfo::autoIrrigationApplies() const {
  // A trigger point must exist, and the irrigation replaces a flux only where the surface
  // flux comes from a series or the weather.
  return CBubc->currentIndex() >= 2 && w().NumObs >= 1;
}

// The checkbox is enabled only when irrigation applies and the upper-boundary combo is enabled,
// which it is not in an estimation. The other irrigation controls follow the checkbox, but only
// while irrigation applies.
void TWaterInfo::chkAutoIrgChange() {
  const bool applies = autoIrrigationApplies();
  chkAutoIrg->setEnabled(applies && CBubc->isEnabled());
  const bool on = applies && chkAutoIrg->isChecked();
  for (QWidget* x : irrigation_->findChildren<QWidget*>())
    if (x != chkAutoIrg) x->setEnabled(on);
}

void TWaterInfo::seObsPtChange() {
  lblSuffix->setText(QString::fromStdString(OrdinalSuffix(seObsPt->value())));
}

// Reads the current series file if there is one and edits its rows in a table. It then asks where
// to save, writes a CSV file, and copies the rows into the case's series arrays.
void TWaterInfo::TableEdit3Click() {
  Case& c = w();
  const bool outflow = CBlbc->currentIndex() == 4;
  std::string& file = outflow ? c.FL_Outflow : c.FL_P_bot;
  constexpr int maxRows = 2001;  // series arrays 0..2000
  SeriesRows rows;
  if (!file.empty()) {
    try {
      rows = ReadSeriesTable(file, maxRows);
    } catch (const std::exception& e) {
      ctx_.prompts.error(this, e.what());
      // A read error is shown, and the table is not opened.
      return;
    }
  }
  TTable table(ctx_.prompts, maxRows, this);
  table.setWindowTitle(msg(15));
  ApplyTableTexts(&table, ctx_.language);
  table.notANumber = ctx_.language.text("Table", "MsgNotANumber", table.notANumber);
  table.setHeaders(say("TableTime", "   time") + "\n   " + TimeUnitWord(c.T_unit, ctx_.language),
                   (outflow ? say("TableOutflow", " Outflow") : say("TablePressure", " Pressure")) +
                       "\n    cm");
  // A new series starts with 22 blank rows, and an existing one gets 2 after its data.
  table.setRows(rows, file.empty() ? 22 : 2);
  if (exec(table) != QDialog::Accepted) return;
  QString name = ctx_.prompts.saveDataFile(this, say("SeriesFilter", "text file (*.txt *.csv)"),
                                           Q(file.empty() ? c.BaseDir : file));
  if (name.isEmpty()) return;
  const QFileInfo info(name);
  // Any typed extension is replaced by .csv in the same folder. For example, data.txt becomes
  // data.csv.
  name = info.path() + "/" + info.completeBaseName() + ".csv";
  const std::string text =
      outflow ? SeriesFileText("Time evolution of cumulative outflow", "   time, outflow(cm)", table.rows())
              : SeriesFileText("Time evolution of pressure head at the bottom",
                               "   time, pressure head(cm)", table.rows());
  // If the write fails, the error is shown, and the case keeps its old file name and series.
  try {
    WriteFileAtomic(name.toStdString(), text);
  } catch (const std::exception& e) {
    ctx_.prompts.error(this, e.what());
    return;
  }
  file = name.toStdString();
  Edit3->setText(relative(file));
  // Only the first table.rows().size() entries of each array are overwritten. The table's row cap
  // keeps every index inside the arrays.
  auto& t = outflow ? c.T_outflow : c.T_P_bot;
  auto& v = outflow ? c.CumOutflow : c.PBot;
  for (size_t i = 0; i < table.rows().size(); ++i) {
    t[int(i)] = table.rows()[i].first;
    v[int(i)] = table.rows()[i].second;
  }
}

void TWaterInfo::btnNumericalDatailClick() {
  // The detail dialog edits the working case directly, and only when it is closed with OK.
  TNumericalDetailOfWaterFlow detail(w(), ctx_.prompts, this, &ctx_.language);
  exec(detail);
}

// Each value is read only for the mode that uses it. The method returns false at the first edit
// that fails, and fields assigned before that point are already written into c.
bool TWaterInfo::store(Case& c) {
  c.IC_type = static_cast<std::int8_t>(cbIC->currentIndex() + 1);
  // The pointer table maps IC_type 1 to 3 onto their fields. Type 4 is the profile file, which the
  // browse button sets, so no edit is read for it.
  double* ic[] = {&c.W_ini, &c.P_ini, &c.P_top_ini};
  if (c.IC_type <= 3 && !number(Edit1, *ic[c.IC_type - 1])) return false;
  c.U_BC_type = static_cast<std::int8_t>(CBubc->currentIndex() + 1);
  if (c.U_BC_type == 1 && !number(edUBflux, c.QL_top)) return false;
  if (c.U_BC_type == 2 && !number(edUBflux, c.HPond)) return false;
  c.L_BC_type = static_cast<std::int8_t>(CBlbc->currentIndex() + 1);
  if ((c.L_BC_type == 1 || c.L_BC_type == 6) && !number(Edit3, c.P_bot)) return false;
  // The filter conductance is saved for lower-boundary types 1 and 4, divided by T_unit to undo
  // the display scale.
  if (c.L_BC_type == 1 || c.L_BC_type == 4) {
    double filter = 0;  // no filter row with heat: no filter
    // isVisibleTo checks the widget's own shown state within the dialog, so it also holds before
    // the dialog is first shown.
    if (Edit4->isVisibleTo(this) && !number(Edit4, filter)) return false;
    c.HC_filter = filter / c.T_unit;
  }
  // In an estimation with experiment type 1 and UseOutflowForK 0, the initial condition type is
  // forced to 1 whatever the combo shows.
  if (c.IPET_type == 1 && c.UseOutflowForK == 0 && c.Mode == 2) c.IC_type = 1;
  c.IniDrying = RadioButton1->isChecked();
  // The irrigation intensity is stored in QL_top. With irrigation off, ObsPtIrg is 0, which is how
  // the constructor tells that irrigation is off.
  if (autoIrrigationApplies() && chkAutoIrg->isChecked()) {
    if (!number(edAutoIrgDepth, c.AutoIrgDepth) || !number(edIrgIntensity, c.QL_top) ||
        !number(edCriticalValue, c.CriticalValue))
      return false;
    c.ObsPtIrg = static_cast<std::int8_t>(seObsPt->value());
  } else {
    c.ObsPtIrg = 0;
  }
  return true;
}

// ---------------------------------------------------------------- numerical detail

TNumericalDetailOfWaterFlow::TNumericalDetailOfWaterFlow(Case& c, Prompts& prompts, QWidget* parent,
                                                         const LanguageFile* language)
    : QDialog(parent), c_(c), prompts_(prompts) {
  static const LanguageFile none;
  // A static empty LanguageFile is used when none is given, so language_ is never null.
  language_ = language ? language : &none;
  auto t = [this](const char* key, const QString& english) {
    return language_->text("NumericalDetail", key, english);
  };
  setObjectName("NumericalDetailOfWaterFlow");
  setProperty(help::HelpContextProperty, help::hcNumericalDetail);  // F1 opens its page
  setWindowTitle(t("Caption", "Numerical Detail"));
  // Each radio button's id is its index, and that index is the value stored in IterationScheme or
  // InterHyCon.
  auto group = [&](const char* name, const QString& title, const QStringList& items,
                   QButtonGroup*& buttons) {
    auto* g = new QGroupBox(title, this);
    g->setObjectName(name);
    buttons = new QButtonGroup(g);
    auto* l = new QVBoxLayout(g);
    for (int i = 0; i < items.size(); ++i) {
      auto* r = new QRadioButton(items[i], g);
      r->setObjectName(QString(name) + "_" + QString::number(i));
      buttons->addButton(r, i);
      l->addWidget(r);
    }
    return g;
  };
  // A translated item list replaces the English one as a whole.
  auto items = [&](const char* key, const QStringList& english) {
    return language_->has("NumericalDetail", key) ? language_->items("NumericalDetail", key)
                                                  : english;
  };
  QGroupBox* g1 = group(
      "RadioGroup1", t("RadioGroup1.Caption", "  Handling of Water Capacity  "),
      items("RadioGroup1.Items.Text",
            {"Without Iteration", "With Iteration Once", "Celia(1990)'s Method"}),
      RadioGroup1);
  QGroupBox* g2 = group("RadioGroup2",
                        t("RadioGroup2.Caption", " Intermediate Hydraulic Conductivity "),
                        items("RadioGroup2.Items.Text", {"Weighted Arithmetic Mean (1:3)",
                                                         "Geometric Mean",
                                                         "From Mean Water Content"}),
                        RadioGroup2);
  auto edit = [&](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    SetNumberValidator(e);
    return e;
  };
  auto spin = [&](const char* name, int lo, int hi) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
  };
  Edit1 = edit("Edit1");
  Edit2 = edit("Edit2");
  Edit3 = edit("Edit3");
  // These ranges keep the values within std::int8_t, the type the iteration targets are stored in.
  // The angle goes from -90 to 90 in steps of 10.
  SpinEdit1 = spin("SpinEdit1", 0, 127);
  SpinEdit2 = spin("SpinEdit2", 0, 127);
  SpinEdit3 = spin("SpinEdit3", -90, 90);
  SpinEdit3->setSingleStep(10);
  CheckBox1 = new QCheckBox(t("CheckBox1.Caption", "Consider Hysteresis"), this);
  CheckBox1->setObjectName("CheckBox1");
  auto* form = new QFormLayout;
  form->addRow(t("Label1.Caption", "Maximum permissible difference of ln(suction) in a time step"),
               Edit1);
  auto* range = new QHBoxLayout;
  range->addWidget(SpinEdit1);
  range->addWidget(new QLabel(t("Label5.Caption", "to"), this));
  range->addWidget(SpinEdit2);
  form->addRow(t("Label2.Caption", "Target number of iterations in Celia(1990)'s method : from"),
               range);
  form->addRow(t("Label3.Caption", "Target relative error in water budget at each time step :"),
               Edit2);
  form->addRow(t("Label4.Caption",
                 "Criterion for quit iteration : quit when difference in water content\n"
                 "between adjacent iteration depth is smaller than"),
               Edit3);
  form->addRow(CheckBox1);
  form->addRow(t("Label6.Caption", "Angle of soil surface to the horizon:"), SpinEdit3);
  auto* ok = new QPushButton("&O K", this);
  ok->setObjectName("btnOK");
  auto* cancel = new QPushButton(t("btnCancel.Caption", "&Cancel"), this);
  cancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* groups = new QHBoxLayout;
  groups->addWidget(g1);
  groups->addWidget(g2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // A stored scheme with no matching button leaves the group unchecked, and done then keeps the
  // stored value.
  if (auto* b = RadioGroup1->button(c.IterationScheme)) b->setChecked(true);
  if (auto* b = RadioGroup2->button(c.InterHyCon)) b->setChecked(true);
  Edit1->setText(NumberText(c.TargetMaxDiff_logP));
  SpinEdit1->setValue(c.LowerTargetIteration);
  SpinEdit2->setValue(c.UpperTargetIteration);
  Edit2->setText(NumberText(c.TargetESRErrorW));
  Edit3->setText(NumberText(c.CriteriaForCeliasIteration));
  CheckBox1->setChecked(c.ConsiderHysteresis == 1);
  SpinEdit3->setValue(c.Angle);
  // Run once so that the enabled state matches the loaded scheme before the signal is connected.
  RadioGroup1Click();
  connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Celia's method (id 2) uses the iteration range and the quit criterion. The other schemes use the
// water budget error target instead.
void TNumericalDetailOfWaterFlow::RadioGroup1Click() {
  const bool celia = RadioGroup1->checkedId() == 2;
  SpinEdit1->setEnabled(celia);
  SpinEdit2->setEnabled(celia);
  Edit3->setEnabled(celia);
  Edit2->setEnabled(!celia);
}

// On OK, all three edits must parse before anything is written, so a bad entry leaves the case
// untouched and the dialog open with focus on that edit. Cancel goes straight to QDialog::done.
void TNumericalDetailOfWaterFlow::done(int r) {
  if (r == QDialog::Accepted) {
    double d[3];
    QLineEdit* e[3] = {Edit1, Edit2, Edit3};
    for (int i = 0; i < 3; ++i) {
      const auto v = ParseNumber(e[i]->text());
      if (!v) {
        prompts_.error(this, language_->text("Dialogs", "MsgNotANumber",
                                              "\"%1\" is not a valid number.")
                                  .arg(e[i]->text()));
        e[i]->setFocus();
        return;
      }
      d[i] = *v;
    }
    // checkedId is -1 when no button is checked, and the stored value is then kept.
    if (RadioGroup1->checkedId() >= 0) c_.IterationScheme = static_cast<std::int8_t>(RadioGroup1->checkedId());
    if (RadioGroup2->checkedId() >= 0) c_.InterHyCon = static_cast<std::int8_t>(RadioGroup2->checkedId());
    c_.TargetMaxDiff_logP = d[0];
    c_.TargetESRErrorW = d[1];
    c_.CriteriaForCeliasIteration = d[2];
    c_.LowerTargetIteration = static_cast<std::int8_t>(SpinEdit1->value());
    c_.UpperTargetIteration = static_cast<std::int8_t>(SpinEdit2->value());
    c_.ConsiderHysteresis = CheckBox1->isChecked() ? 1 : 0;
    c_.Angle = SpinEdit3->value();
  }
  QDialog::done(r);
}

}  // namespace tavro
