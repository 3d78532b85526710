/*
 * Edits the solute part of a case in wizard dialog 10: the initial condition, the infiltrating and
 * lower boundary concentrations, the transport model, the major solute or, without water flow, a
 * fixed dispersion and velocity, and crust and uptake settings. The constructor builds the groups,
 * fills them from the case, runs each list handler once and only then connects the lists. filled_
 * is set last, so a handler opens the file chooser only for user changes. store reads the boxes
 * back into the case and stops with false at the first box refused.
 */
#include "dialogs/SoluteInfo.h"
#include "help/HelpContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"

namespace tavro {

namespace {
// The water content that turns a pore-water velocity into a flux in a case without water
// flow, the same the run assumes.
constexpr double FixedWaterContent = 0.3;

// Object names let the language file find the control.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}
QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(80);
  return e;
}
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items) {
  auto* l = new QComboBox(parent);
  l->setObjectName(name);
  l->addItems(items);
  return l;
}
}  // namespace

TSoluteInfo::TSoluteInfo(DialogContext& ctx, QWidget* parent) : TWizardDialog(ctx, 10, parent) {
  setObjectName("SoluteInfo");
  setProperty(help::HelpContextProperty, help::hcSoluteMovement);  // F1 opens its page
  section_ = "SoluteInfo";
  setWindowTitle(say("Caption", "Solute Movement Information"));
  Case& c = w();
  // Lists: key + ".Items.Text", items separated by "<br>".
  auto items = [&](const char* name, const QStringList& english) {
    const QString key = QString(name) + ".Items.Text";
    return ctx.language.has(section_, key) ? ctx.language.items(section_, key) : english;
  };
  auto caption = [&](const char* name, const char* english) {
    return say(qPrintable(QString(name) + ".Caption"), english);
  };
  // Units of the rate and velocity boxes follow the case's time unit.
  const QString unit = QString::fromStdString(TimeUnitLabel(c.T_unit));

  auto* ic = new QGroupBox(caption("GroupBox1", "  Initial Condition  "), this);
  cbIC = NewList(ic, "cbIC",
                 items("cbIC", {"Uniform", "Input from a file (concentration)",
                                "Input from a file (volumetric solute content)"}));
  Label2 = NewLabel(ic, "Label2");
  Edit1 = NewEdit(ic, "Edit1");
  Label3 = NewLabel(ic, "Label3", "mg/cm3");
  BitBtn1 = new QPushButton("...", ic);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  auto* icl = new QGridLayout(ic);
  icl->addWidget(new QLabel(caption("Label1", "Type :"), ic), 0, 0);
  icl->addWidget(cbIC, 0, 1, 1, 3);
  icl->addWidget(Label2, 1, 0);
  icl->addWidget(Edit1, 1, 1);
  icl->addWidget(Label3, 1, 2);
  icl->addWidget(BitBtn1, 1, 3);
  icl->setColumnStretch(1, 1);

  auto* ub = new QGroupBox(caption("GroupBox2", "  Concentration of Infiltrating Water  "), this);
  CBubc = NewList(ub, "CBubc",
                  items("CBubc", {"Constant (including zero) ", "Variant (using a file)"}));
  Label4 = NewLabel(ub, "Label4");
  Edit2 = NewEdit(ub, "Edit2");
  Label5 = NewLabel(ub, "Label5", "mg/cm3");
  auto* ubl = new QGridLayout(ub);
  ubl->addWidget(new QLabel(caption("Label1", "Type :"), ub), 0, 0);
  ubl->addWidget(CBubc, 0, 1, 1, 2);
  ubl->addWidget(Label4, 1, 0);
  ubl->addWidget(Edit2, 1, 1);
  ubl->addWidget(Label5, 1, 2);
  ubl->setColumnStretch(1, 1);

  auto* lb = new QGroupBox(caption("GroupBox3", "  Lower Boundary Condition"), this);
  CBlbc = NewList(
      lb, "CBlbc",
      items("CBlbc", {"Constant concentration", "Variable  concentration (given using a file)",
                      "Zero concentration gradient (recommended for drainage-dominated case)"}));
  Label6 = NewLabel(lb, "Label6");
  Edit3 = NewEdit(lb, "Edit3");
  Label7 = NewLabel(lb, "Label7", "mg/cm3");
  auto* lbl = new QGridLayout(lb);
  lbl->addWidget(new QLabel(caption("Label1", "Type :"), lb), 0, 0);
  lbl->addWidget(CBlbc, 0, 1, 1, 2);
  lbl->addWidget(Label6, 1, 0);
  lbl->addWidget(Edit3, 1, 1);
  lbl->addWidget(Label7, 1, 2);
  lbl->setColumnStretch(1, 1);

  auto* model = new QGroupBox(caption("GroupBox4", " Model "), this);
  CBstmodel =
      NewList(model, "CBstmodel",
              items("CBstmodel", {"Convection Dispersion Equation", "Convective Random Walk Model"}));
  Label8 = NewLabel(model, "Label8", caption("Label8", "Mass of a particle ="));
  Edit4 = NewEdit(model, "Edit4");
  Label9 = NewLabel(model, "Label9", "mg/cm2");
  auto* ml = new QGridLayout(model);
  ml->addWidget(CBstmodel, 0, 0, 1, 3);
  ml->addWidget(Label8, 1, 0);
  ml->addWidget(Edit4, 1, 1);
  ml->addWidget(Label9, 1, 2);

  // Solute names are not translated; their order matches S_type 1, 2 and 3.
  CBsolute = NewList(this, "CBsolute", {"NaCl", "CaCl2", "KCl "});
  auto* saltLabel = new QLabel(caption("Label10", "Major Solute"), this);
  // Holds dispersion and velocity, shown only for a case without water flow, where the major
  // solute list is hidden instead.
  noWater_ = new QGroupBox(this);
  ed_Ds = NewEdit(noWater_, "ed_Ds");
  ed_V = NewEdit(noWater_, "ed_V");
  auto* nwl = new QGridLayout(noWater_);
  nwl->addWidget(new QLabel(caption("Label11", "Dispersion coefficient="), noWater_), 0, 0);
  nwl->addWidget(ed_Ds, 0, 1);
  nwl->addWidget(new QLabel("cm2/" + unit, noWater_), 0, 2);
  nwl->addWidget(new QLabel(caption("Label12", "Mean pore water velocity = "), noWater_), 1, 0);
  nwl->addWidget(ed_V, 1, 1);
  nwl->addWidget(new QLabel("cm/" + unit, noWater_), 1, 2);

  CheckBox1 = new QCheckBox(caption("CheckBox1", "include salty crust resistance"), this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox(caption("CheckBox2", "Apply surface modification "), this);
  CheckBox2->setObjectName("CheckBox2");
  edCrystal = NewEdit(this, "edCrystal");
  lblCrystal = NewLabel(this, "lblCrystal", "1/" + unit);
  edUptakeRatio = NewEdit(this, "edUptakeRatio");
  auto* other = new QGridLayout;
  other->addWidget(saltLabel, 0, 0);
  other->addWidget(CBsolute, 0, 1);
  other->addWidget(noWater_, 1, 0, 1, 3);
  other->addWidget(new QLabel(caption("Label13", "Crystallization rate constant"), this), 2, 0);
  other->addWidget(edCrystal, 2, 1);
  other->addWidget(lblCrystal, 2, 2);
  other->addWidget(new QLabel(caption("Label14", "Uptake ratio ="), this), 3, 0);
  other->addWidget(edUptakeRatio, 3, 1);
  other->addWidget(CheckBox1, 4, 0, 1, 3);
  other->addWidget(CheckBox2, 5, 0, 1, 3);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(ic);
  left->addWidget(ub);
  left->addWidget(lb);
  auto* right = new QVBoxLayout;
  right->addWidget(model);
  right->addLayout(other);
  right->addStretch(1);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  addButtons(layout, true);
  applyOwnTexts();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, edCrystal, edUptakeRatio, ed_Ds, ed_V})
    SetNumberValidator(e);

  // Fill from the case.
  noWater_->setVisible(!c.Water);
  saltLabel->setVisible(c.Water);
  CBsolute->setVisible(c.Water);
  ed_Ds->setText(NumberText(c.Ds));
  // Shown as a pore-water velocity: a flux of 0.06 appears as 0.2.
  ed_V->setText(NumberText(c.Q_irg / FixedWaterContent));
  CBsolute->setCurrentIndex(c.S_type - 1);
  CBstmodel->setCurrentIndex(c.CRWM == 0 ? 0 : 1);
  // Estimation types 1 and 4 force a uniform start, a constant upper concentration and a
  // zero-gradient lower boundary. They are written into the case before the lists are set, and the
  // lists are locked.
  if (c.Mode == 2 && (c.IPET_type == 1 || c.IPET_type == 4)) {
    c.S_IC_type = 1;
    c.S_U_BC_type = 1;
    c.S_L_BC_type = 3;
    for (QComboBox* l : {cbIC, CBubc, CBlbc}) l->setEnabled(false);
  }
  cbIC->setCurrentIndex(c.S_IC_type - 1);
  CBubc->setCurrentIndex(c.S_U_BC_type - 1);
  CBlbc->setCurrentIndex(c.S_L_BC_type - 1);
  // Run by hand because the lists are connected only at the end of the constructor.
  CBicChange();
  CBubcChange();
  CBlbcChange();
  // The particle mass of the case; a case that never had one starts at 0.001 mg/cm2.
  Edit4->setText(NumberText(c.MPP > 0 ? c.MPP : 0.001));
  CBstmodelChange();
  CheckBox1->setChecked(c.S_crust == 1);
  CheckBox2->setChecked(c.CDE_surface_modification);
  // Shown per time unit: with T_unit 3600, a stored 0.0001 appears as 0.36.
  edCrystal->setText(NumberText(c.T_unit * c.Alpha_crys));
  edUptakeRatio->setText(NumberText(c.KPU));

  connect(cbIC, &QComboBox::currentIndexChanged, this, &TSoluteInfo::CBicChange);
  connect(CBubc, &QComboBox::currentIndexChanged, this, &TSoluteInfo::CBubcChange);
  connect(CBlbc, &QComboBox::currentIndexChanged, this, &TSoluteInfo::CBlbcChange);
  connect(CBstmodel, &QComboBox::currentIndexChanged, this, &TSoluteInfo::CBstmodelChange);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { selectFile(w().FL_IniCProfile, Edit1); });
  // Focus on Next, so Enter moves on.
  nextButton()->setFocus();
  filled_ = true;
}

void TSoluteInfo::CBicChange() {
  // Index 0 is a uniform concentration; both file types show the profile file and its chooser
  // button.
  const bool uniform = cbIC->currentIndex() == 0;
  Label2->setText(uniform ? say("Msg1", "Concentration =") : say("Msg2", "File name"));
  Label3->setVisible(uniform);
  BitBtn1->setVisible(!uniform);
  Edit1->setReadOnly(!uniform);  // a file is chosen, not typed
  // The profile file is shown relative, not as a full path.
  Edit1->setText(uniform ? NumberText(w().C_ini) : relative(w().FL_IniCProfile));
}

void TSoluteInfo::CBubcChange() {
  const bool constant = CBubc->currentIndex() == 0;
  Label4->setText(constant ? say("Msg1", "Concentration=") : say("Msg2", "File name"));
  Label5->setVisible(constant);
  Edit2->setReadOnly(!constant);
  // A variable concentration with no file yet opens the chooser at once, but not while the
  // constructor fills the dialog.
  if (constant) Edit2->setText(NumberText(w().C_irg));
  else if (w().FL_C_irg.empty() && filled_) selectFile(w().FL_C_irg, Edit2);
  else Edit2->setText(relative(w().FL_C_irg));
}

void TSoluteInfo::CBlbcChange() {
  const int item = CBlbc->currentIndex();
  // Item 2, the zero gradient, needs no value, so its row is hidden; item 1 shows a read-only file
  // name without a unit.
  Label6->setVisible(item != 2);
  Edit3->setVisible(item != 2);
  Label7->setVisible(item == 0);
  Edit3->setReadOnly(item == 1);
  if (item == 0) {
    Label6->setText(say("Msg1", "Concentration="));
    Edit3->setText(NumberText(w().C_bot));
  } else if (item == 1) {
    Label6->setText(say("Msg2", "File name"));
    if (w().FL_C_bot.empty() && filled_) selectFile(w().FL_C_bot, Edit3);
    else Edit3->setText(relative(w().FL_C_bot));
  }
}

void TSoluteInfo::CBstmodelChange() {
  // The particle mass applies only to the random walk model.
  const bool walk = CBstmodel->currentIndex() == 1;
  for (QWidget* x : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(Edit4),
                     static_cast<QWidget*>(Label9)})
    x->setVisible(walk);
}

bool TSoluteInfo::store(Case& c) {
  // Without water flow the typed velocity turns back into a flux: 0.5 becomes 0.15.
  if (!c.Water) {
    double v = 0;
    if (!number(ed_Ds, c.Ds) || !number(ed_V, v)) return false;
    c.Q_irg = v * FixedWaterContent;
  }
  c.S_IC_type = static_cast<std::int8_t>(cbIC->currentIndex() + 1);
  // For the file types nothing is read; the file named through the chooser stays in the case.
  if (c.S_IC_type == 1 && !number(Edit1, c.C_ini)) return false;
  c.S_U_BC_type = static_cast<std::int8_t>(CBubc->currentIndex() + 1);
  if (c.S_U_BC_type == 1 && !number(Edit2, c.C_irg)) return false;
  c.S_L_BC_type = static_cast<std::int8_t>(CBlbc->currentIndex() + 1);
  if (c.S_L_BC_type == 1 && !number(Edit3, c.C_bot)) return false;
  // An S_type outside 1 to 3 leaves the list with no choice, and then S_type is kept.
  if (c.Water && CBsolute->currentIndex() >= 0)
    c.S_type = static_cast<std::int8_t>(CBsolute->currentIndex() + 1);
  c.CRWM = CBstmodel->currentIndex() == 1 ? 1 : 0;
  // The particle mass is read and checked only for the random walk model, so a bad mass under the
  // other model passes.
  if (c.CRWM == 1) {
    if (!number(Edit4, c.MPP)) return false;
    if (c.MPP <= 0) return refuse(Edit4, say("Msg3", "The mass of a particle must be greater than 0."));
  }
  c.S_crust = CheckBox1->isChecked() ? 1 : 0;
  c.CDE_surface_modification = CheckBox2->isChecked();
  double perUnit = 0;
  if (!number(edCrystal, perUnit) || !number(edUptakeRatio, c.KPU)) return false;
  c.Alpha_crys = perUnit / c.T_unit;  // the run takes a rate per second
  return true;
}

}  // namespace tavro
