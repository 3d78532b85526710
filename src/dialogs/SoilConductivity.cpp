/*
 * Builds wizard page 4 on TSoilParamsDialog: a model list, four number boxes and a unit label
 * placed on the equation view, and three "Fixed" check boxes. showLayer writes layer J's model
 * code, Ks, a_k, b_k and c_k from the soil copy into the boxes and the equation, and applyEnabling
 * decides which of them can be edited from FitMode, the case Mode and IPET_type. readBoxes reads
 * the edited boxes back, turning Ks from cm per time unit into cm/s, and storeCase copies the
 * Fixed marks into the case. A change of model goes through chooseModel, which reads the boxes
 * first and then shows the layer again.
 */
#include "dialogs/SoilConductivity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "figures/FigureMakers.h"
#include "help/HelpContext.h"
#include "materials/Soil.h"

namespace tavro {

namespace {

// English defaults, indexed 0-based as own_[0..4]. SoilDialogMessages swaps each one for Msg1,
// Msg2, ... of section "Kparams" when the language file has that key, so the order here must match
// those keys.
const QStringList EnglishMessages = {
    "Please input initial value of parameters to be estimated",
    "\"bk\" value must be larger than 0.",
    "[r][b]Fig.2[ ]  Unsaturated hydraulic conductivity of ",
    "Volumetric water content [s]q[a] (cm[^]3[-]/cm[^]3[-])\\n",
    "Unsaturated hydraulic conductivity [r][i]K[ ][a](cm/s)\\n",
};

// Any code outside 2..4 draws model 1, which agrees with showLayer resetting an out-of-range KF to
// 1.
PropertyEquation EquationOf(int kf) {
  switch (kf) {
    case 2: return PropertyEquation::Conductivity2;
    case 3: return PropertyEquation::Conductivity3;
    case 4: return PropertyEquation::Conductivity4;
    default: return PropertyEquation::Conductivity1;
  }
}

// tUnit is the case time unit in seconds. Every value other than 1, 60 and 86400 is labelled cm/h,
// 3600 among them.
QString KsUnitText(int tUnit) {
  switch (tUnit) {
    case 1: return "cm/s";
    case 60: return "cm/min";
    case 86400: return "cm/d";
    default: return "cm/h";
  }
}

}  // namespace

namespace {
// Ks in cm per time unit: the shortest text that gives back the stored cm/s exactly, so
// that 0.000289 cm/s shows as 1.0404 cm/h rather than the product's 1.0403999999999998.
// A value shown for reading only needs no more than 15 digits.
QString PerTimeUnitText(double perSecond, double unit, bool readOnly) {
  // Stops at the first digit count whose parsed text, divided by unit, gives back the stored cm/s
  // value. When the value is only shown for reading, 15 digits is accepted even if it does not
  // round-trip.
  for (int digits = 1; digits <= 17; ++digits) {
    const auto v = ParseNumber(QString::number(perSecond * unit, 'g', digits));
    if (v && (*v / unit == perSecond || (readOnly && digits == 15))) return NumberText(*v);
  }
  // Reached when no digit count up to 17 round-trips, for example when the stored value is NaN.
  return NumberText(perSecond * unit);
}
}  // namespace

// 4 is the wizard page number, and "Kparams" is both the object name and the language section used
// by applyLanguage.
TKparams::TKparams(DialogContext& ctx, QWidget* parent)
    : TSoilParamsDialog(ctx, 4, "Kparams", parent) {
  setProperty(help::HelpContextProperty, help::hcConductivity);
  setWindowTitle("Parameters of Hydraulic Conductivity");
  own_ = SoilDialogMessages(ctx.language, "Kparams", EnglishMessages);

  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  addLayerRow(grid);
  auto* l1 = new QLabel(this);
  SetText(l1, "Label1", "Conductivity model :");
  cbKF = new QComboBox(this);
  SetItems(cbKF, "cbKF",
           {ConductivityModelName(1), ConductivityModelName(2), ConductivityModelName(3),
            ConductivityModelName(4)});
  grid->addWidget(l1, 1, 0);
  grid->addWidget(cbKF, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  top->addLayout(grid);

  addEquation(top);
  Edit1 = box("Edit1");
  Edit2 = box("Edit2");
  Edit3 = box("Edit3");
  Edit4 = box("Edit4");
  // The unit text is fixed when the page is built. A later change of T_unit does not relabel it.
  auto* unit = new QLabel(KsUnitText(w().T_unit), equation_);
  unit->setObjectName("lblKsUnit");
  // Column 2, row -1: the heading sits above the column of check boxes.
  lblFixed = heading("Label2", "Fixed", 2);
  CheckBox1 = new QCheckBox(equation_);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox(equation_);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox3 = new QCheckBox(equation_);
  CheckBox3->setObjectName("CheckBox3");
  CheckBox1->setChecked(w().KsatFix != 0);
  CheckBox2->setChecked(w().AkFix != 0);
  CheckBox3->setChecked(w().BkFix != 0);
  // Column 1, row 0 is right of the Ks box, because every box sits in column 0.
  place(unit, 1, 0);  // beside the Ks box
  QLineEdit* rows[] = {Edit1, Edit2, Edit3, Edit4};
  // Rows 0..3 hold Ks, a_k, b_k and c_k, in the order the equation view lists them.
  for (int i = 0; i < 4; ++i) place(rows[i], 0, i);
  place(CheckBox1, 2, 0);
  place(CheckBox2, 2, 1);
  place(CheckBox3, 2, 2);

  auto* tools = new QHBoxLayout;
  btnFigure = new QPushButton(this);
  SetText(btnFigure, "btnFigure", "Show figure");
  // Without this, Enter in a number box could press Show figure.
  btnFigure->setAutoDefault(false);
  tools->addWidget(btnFigure);
  tools->addStretch(1);
  top->addLayout(tools);
  connect(btnFigure, &QPushButton::clicked, this, &TKparams::ShowFigure);

  addStatusBar(top);
  addButtons(top, true);
  connect(cbKF, &QComboBox::currentIndexChanged, this, &TKparams::cbKFChange);

  // In Mode 2, with layer 1 having no soil yet, the user is told to enter starting values, and the
  // status bar keeps that message.
  if (w().Mode == 2 && w().SoilName[1].empty()) {
    ctx.prompts.inform(this, own_[0]);
    setStatus(msg(4));
  }
  // This is done before showLayer so that the first view already shows model 3 and b_k taken from
  // Mp1. It applies to layer 1 only.
  if (forcedVanGenuchten()) {  // Mualem's conductivity with the retention curve's m
    soil_->KF[1] = 3;
    soil_->Bk[1] = soil_->Mp1[1];
  }
  showLayer();
  applyLanguage();
  // Set last: layerChanged reads the boxes only once this is true, so building the page does not
  // validate empty boxes.
  AllowModified = true;
}

bool TKparams::forcedVanGenuchten() const {
  const Case& c = w();
  return c.Mode == 2 && c.IPET_type != 1 && c.IPET_type != 5 && c.Independent == 0;
}

void TKparams::SetFitMode(int mode) {
  FitMode = mode;
  // Mode 2 reports that the values are results. Other modes leave the status bar as it is.
  if (mode == 2) setStatus(msg(5));
  showLayer();  // a result, shown for reading: its values in closed boxes
}

void TKparams::applyEnabling() {
  const bool editable = FitMode != 2;
  // The constructor forced only layer 1, so other layers stay free.
  const bool forced = forcedVanGenuchten() && J == 1;
  const int kf = soil_->KF[J];
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->setEnabled(editable);
  // b_k is copied from the retention curve's Mp1 while forced, so it is not typed.
  if (forced) Edit3->setEnabled(false);
  cbKF->setEnabled(editable && !forced);
  // The Ks mark cannot be set when IPET_type is 1 and UseOutflowForK is 0.
  CheckBox1->setEnabled(editable && !(w().IPET_type == 1 && w().UseOutflowForK == 0));
  CheckBox2->setEnabled(editable);
  // The b_k mark applies only to model 1. showLayer also clears it for model 3.
  CheckBox3->setEnabled(editable && kf == 1);
}

void TKparams::showLayer() {
  TSoil& s = *soil_;
  const int j = J;
  // The reset is written into the soil copy itself, so a bad code is stored as 1 when the page is
  // kept.
  if (s.KF[j] < 1 || s.KF[j] > 4) s.KF[j] = 1;
  const int kf = s.KF[j];
  {
    // Without the blocker, setting the index would run cbKFChange, then chooseModel, then
    // readBoxes again.
    const QSignalBlocker quiet(cbKF);
    cbKF->setCurrentIndex(kf - 1);
  }
  equation_->setEquation(EquationOf(kf));
  // Rebuilt for layer j on each show. Ks stays out of the list because it needs the unit
  // conversion in readBoxes.
  binds_ = {{Edit2, &s.Ak[j], "a_k"}, {Edit3, &s.Bk[j], "b_k"}, {Edit4, &s.Ck[j], "c_k"}};
  showBinds(binds_);
  // FitMode 2 means the value is read-only, which allows the 15-digit fallback.
  putText(Edit1, PerTimeUnitText(s.Ksat[j], w().T_unit, FitMode == 2));
  // c_k belongs to models 1 and 4 only. take skips the hidden box, so its stored value stays
  // untouched.
  Edit4->setVisible(kf == 1 || kf == 4);

  const bool marks = w().Mode == 2;
  lblFixed->setVisible(marks);
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) c->setVisible(marks);
  if (kf == 3) CheckBox3->setChecked(false);
  applyEnabling();
  // Run after the visibility changes, because relayout sizes the view from visible boxes only.
  relayout();
  equation_->update();
}

void TKparams::cbKFChange(int index) { chooseModel(cbKF, soil_->KF[J], index); }

bool TKparams::readBoxes() {
  // The boxes are disabled when showing results, so there is nothing to read.
  if (FitMode == 2) return true;
  TSoil& s = *soil_;
  if (!take(binds_)) return false;
  bool ok = true;
  // Names the box in the "not a number" text that changedNumber shows.
  Edit1->setProperty("field", "Ks");
  if (const auto ks = changedNumber(Edit1, ok)) {
    // !(x > 0) also refuses NaN. For example, 2 typed with T_unit 3600 is stored as 2/3600 cm/s.
    if (!(*ks > 0)) return refuse(Edit1, msg(7).arg("Ks"));
    s.Ksat[J] = *ks / w().T_unit;  // cm/s
  }
  if (!ok) return false;
  // Checked after take, so a b_k typed just now is the value tested.
  if (s.KF[J] == 3 && !(s.Bk[J] > 0)) return refuse(Edit3, own_[1]);
  // Records the accepted texts as unchanged. The next read then skips Ks instead of dividing a
  // displayed round-off again.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
    if (e->isEnabled()) e->setProperty("shown", e->text());
  storeCase(w());
  return true;
}

void TKparams::storeCase(Case& work) {
  // Fixed marks are stored only when estimating, and not while showing a result.
  if (work.Mode != 2 || FitMode == 2) return;
  work.KsatFix = CheckBox1->isChecked() ? 1 : 0;
  work.AkFix = CheckBox2->isChecked() ? 1 : 0;
  work.BkFix = CheckBox3->isChecked() ? 1 : 0;
}

void TKparams::ShowFigure() {
  if (!readBoxes()) return;
  // In Mode 2 the figure is always drawn for layer 1.
  const int j = w().Mode == 2 ? 1 : J;
  CurveFigureTexts t;
  t.conductivityTitle = own_[2].toStdString();
  t.conductivityX = own_[3].toStdString();
  t.conductivityY = own_[4].toStdString();
  // The figure is made inside the lambda, so an exception while building it reaches
  // showCurveFigure's error message.
  showCurveFigure([&] { return ConductivityCurveFigure(w(), *soil_, j, t); }, "_K_Curve");
}

}  // namespace tavro
