/*
 * Edits the water retention parameters of one soil layer at a time in wizard dialog 3. The
 * constructor builds the model list, the equation with its drying and wetting value boxes, the
 * estimator's marks, the temperature, name and comment boxes, the legend and the tool buttons. It
 * then may read a soil file for a new case and shows the first layer. showLayer rebinds the boxes
 * to the chosen model and layer. readBoxes takes back only the boxes that changed, derives
 * dependent parameters and refuses bad input. The conversions and the figure call readBoxes first,
 * so they use what is typed.
 */
#include "dialogs/SoilRetention.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "components/HyperText.h"
#include "dialogs/MyMsgDlg.h"
#include "figures/FigureMakers.h"
#include "help/HelpContext.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

namespace {

// Indexed from 0 and read through own_, so own_[12] is the wetting suffix and own_[16], own_[17]
// are the legend's first two lines; the language file may replace them.
const QStringList EnglishMessages = {
    "Are properties of the soil already held in a file?",
    "Do you use parameters of other soil for initial value?",
    "If datafile of the soil is already prepared in \"Soils\"folder, press [(Y)] button.",
    "Please input initial values of parameters to be estimated",
    "Only van Genuchten - Mualem soil hydraulic relationship is allowed for simultaneous "
    "estimation of hydraulic properties.",
    "What is the water content?",
    "Water content -> Pressure head",
    "Pressure head = ",
    "What is the pressure head?",
    "Pressure head -> Water content",
    "Water content = ",
    "θs must be larger than θr.",
    " (wetting)",
    "[r][b]Fig.2[ ]  Soil water retention curve of ",
    "Volumetric water content [s]q[a] (cm[^]3[-]/cm[^]3[-])\\n",
    "Pressure head [s][~]y[a][.](cm)\\n",
    "[i]θ[/i]: Volumetric water content",
    "[i]ψ[/i]: Pressure head(cm)",
};

constexpr double KelvinOfZero = 273.2;  // K at 0 degC, as the program's files hold it

// The three legend lines beside the equation.
class Legend : public QWidget {
 public:
  Legend(int lang, QStringList lines, QWidget* parent)
      : QWidget(parent), lang_(lang), lines_(std::move(lines)) {
    setObjectName("Legend");
  }
  QSize sizeHint() const override { return {260, 84}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    THyperText ht;
    ht.Lang = lang_;
    ht.ScreenHeight = 600;
    ht.FontNameR = "DejaVu Serif";
    ht.FontNameS = "DejaVu Serif";
    ht.FontNameG = "Noto Sans CJK JP";
    for (int i = 0; i < lines_.size(); ++i) ht.Write(p, lines_[i], 4, 2 + 30 * i);
  }

 private:
  int lang_;
  QStringList lines_;
};

}  // namespace

TSoilDialog::TSoilDialog(DialogContext& ctx, QWidget* parent)
    : TSoilParamsDialog(ctx, 3, "Soil", parent) {
  setProperty(help::HelpContextProperty, help::hcRetention);
  setWindowTitle(" Parameters of Soil Water Retention Curve");
  own_ = SoilDialogMessages(ctx.language, "Soil", EnglishMessages);
  // Moving on is refused while any layer lacks a soil name.
  RequireSoils = true;

  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  addLayerRow(grid);
  Label1 = new QLabel(this);
  SetText(Label1, "Label1", "Retention model :");
  cbRF = new QComboBox(this);
  SetItems(cbRF, "cbRF", {RetentionModelName(1), RetentionModelName(2)});
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(cbRF, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  top->addLayout(grid);

  addEquation(top);
  // Index 0 is unused so that Edit[i] matches the form name Edit<i>; 8, 9 and 10 are built outside
  // the equation view.
  static const char* names[] = {"",       "Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit5",
                                "Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11",
                                "Edit12", "Edit13", "Edit14", "Edit15"};
  for (int i : {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15}) Edit[i] = box(names[i]);
  // Drying boxes fill rows 0 to 6 of column 0; wetting boxes Edit11..15 go to rows 1 to 5 of
  // column 1, each beside its drying counterpart (Edit11 beside Edit2, Edit15 beside Edit6).
  for (int i = 1; i <= 7; ++i) place(Edit[i], 0, i - 1);
  for (int i = 11; i <= 15; ++i) place(Edit[i], 1, i - 10);
  lblWetting = heading("Label11", "Wetting", 1);
  lblFixed = heading("Label12", "Fixed", 2);
  // The marks are only created here; showLayer places them and decides which are visible.
  auto mark = [this](const char* name, QCheckBox*& c) {
    c = new QCheckBox(equation_);
    c->setObjectName(name);
  };
  mark("CheckBox1", CheckBox1);
  mark("CheckBox2", CheckBox2);
  mark("CheckBox3", CheckBox3);
  mark("CheckBox5", CheckBox5);

  // Measuring temperature, name and comment; the legend below them.
  auto* form = new QGridLayout;
  Edit[8] = new QLineEdit(this);
  Edit[8]->setObjectName("Edit8");
  Edit[8]->setFixedWidth(80);
  Edit[9] = new QLineEdit(this);
  Edit[9]->setObjectName("Edit9");
  Edit[10] = new QLineEdit(this);
  Edit[10]->setObjectName("Edit10");
  Edit[10]->setMinimumWidth(300);
  auto* l8 = new QLabel(this);
  SetText(l8, "Label8", "Temperature (C) at which the retention data were measured =");
  auto* l9 = new QLabel(this);
  SetText(l9, "Label9", "Name of this soil : ");
  auto* l10 = new QLabel(this);
  SetText(l10, "Label10", "Comment :");
  auto* tref = new QHBoxLayout;
  tref->addWidget(l8);
  tref->addWidget(Edit[8]);
  tref->addStretch(1);
  form->addLayout(tref, 0, 0, 1, 3);
  form->addWidget(l9, 1, 0);
  form->addWidget(Edit[9], 1, 1, 1, 2);
  form->addWidget(l10, 2, 0);
  form->addWidget(Edit[10], 2, 1, 1, 2);
  form->setColumnStretch(1, 1);
  top->addLayout(form);
  // The third line gives the tie m = 1 - 1/n used when the m boxes are hidden.
  legend_ = new Legend(w().Lang, {own_[16], own_[17], "[i][r] m[/i] = 1 - 1 / [i]n[/i]"}, this);
  legend_->setMinimumSize(legend_->sizeHint());
  top->addWidget(legend_);

  auto* tools = new QHBoxLayout;
  btnLoad = new QPushButton(this);
  SetText(btnLoad, "btnLoad", "Load properties of other soil");
  btnFigure = new QPushButton(this);
  SetText(btnFigure, "btnFigure", "Show figure");
  Panel1 = new QPushButton(this);
  SetText(Panel1, "Panel1", "ψ → θ  (F2: θ → ψ)");
  for (QPushButton* b : {btnLoad, btnFigure, Panel1}) {
    b->setAutoDefault(false);
    tools->addWidget(b);
  }
  tools->addStretch(1);
  top->addLayout(tools);
  connect(btnLoad, &QPushButton::clicked, this, &TSoilDialog::LoadOtherSoil);
  connect(btnFigure, &QPushButton::clicked, this, &TSoilDialog::ShowFigure);
  connect(Panel1, &QPushButton::clicked, this, &TSoilDialog::WaterContentOfPressureHead);
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
  connect(f2, &QShortcut::activated, this, &TSoilDialog::PressureHeadOfWaterContent);

  addStatusBar(top);
  addButtons(top, true);
  connect(cbRF, &QComboBox::currentIndexChanged, this, &TSoilDialog::cbRFChange);

  // Preparing the visit.
  askForSoilOfNewCase();
  if (w().Mode == 2 && w().SoilName[1].empty()) {
    ctx.prompts.inform(this, own_[3]);
    setStatus(msg(4));
  }
  CheckBox1->setChecked(w().WsatFix != 0);
  CheckBox3->setChecked(w().WrFix != 0);
  CheckBox5->setChecked(w().ZetaFix != 0);
  // Layer 1 is set to model 2 with s = 1. The user is told only when s had some other value.
  if (forcedVanGenuchten()) {
    soil_->RF[1] = 2;
    if (soil_->Sp[1] != 1) {
      soil_->Sp[1] = 1;
      ctx.prompts.inform(this, own_[4]);
    }
  }
  showLayer();
  applyLanguage();
  // Raised only after the first showing and the language texts are in place.
  AllowModified = true;
}

bool TSoilDialog::forcedVanGenuchten() const {
  const Case& c = w();
  // True only in mode 2 when the estimation type is neither 1 nor 5 and Independent is 0.
  return c.Mode == 2 && c.IPET_type != 1 && c.IPET_type != 5 && c.Independent == 0;
}

bool TSoilDialog::readsWetting(int rf) const {
  const Case& c = w();
  // Model 1 reads its wetting boxes except in mode 2 with an estimation type other than 3 or 5;
  // model 2 except in mode 2 with a type other than 5.
  if (rf == 1) return !(c.Mode == 2 && c.IPET_type != 3 && c.IPET_type != 5);
  return !(c.Mode == 2 && c.IPET_type != 5);
}

bool TSoilDialog::marksShown() const { return w().Mode == 2 && w().IPET_type != 5; }

void TSoilDialog::askForSoilOfNewCase() {
  Case& c = w();
  // Only an untitled case with water flow and no soil named for layer 1 is offered a soil file.
  if (c.CaseName != c.BaseDir + "/Untitled" || !c.SoilName[1].empty() || !c.Water) return;
  const QString prompt = c.Mode == 1 ? own_[0] : own_[1];
  if (ctx_.prompts.ask(this, own_[2], prompt, false) != Prompts::Answer::Yes) return;
  const QString file = chooseSoilFile();
  if (file.isEmpty()) return;
  // The one chosen file is read into every layer, up to MaxLayer; the first failure stops the
  // rest.
  for (int i = 1; i <= std::min<int>(c.NumLayer, MaxLayer); ++i)
    if (!readSoil(i, file)) return;
}

void TSoilDialog::SetShowMode(int mode) {
  ShowMode = mode;
  if (mode == 1) setStatus(msg(5));
  applyEnabling();
}

void TSoilDialog::applyEnabling() {
  const TSoil& s = *soil_;
  // Any model code other than 2 is enabled as model 1, matching the fallback in showLayer.
  const int rf = s.RF[J] == 2 ? 2 : 1;
  const bool editable = ShowMode != 1;
  const bool forced = forcedVanGenuchten() && J == 1;
  // With m tied to n, both m boxes stay disabled even when editable.
  const bool linked = rf == 1 && w().Linked_m != 0;
  const bool wetting = readsWetting(rf);
  cbRF->setEnabled(editable && !forced);
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) Edit[i]->setEnabled(editable);
  for (int i = 11; i <= 15; ++i) Edit[i]->setEnabled(editable && wetting);
  if (linked) {
    Edit[6]->setEnabled(false);
    Edit[15]->setEnabled(false);
  }
  if (forced) {  // s = 1: the second pore system has no weight
    // For model 2 these are s, α2 and n2 on both branches.
    for (int i : {2, 5, 6, 11, 14, 15}) Edit[i]->setEnabled(false);
  }
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox5}) c->setEnabled(editable);
  btnLoad->setEnabled(editable);
}

void TSoilDialog::showLayer() {
  TSoil& s = *soil_;
  const int j = J;
  // A temperature never set becomes 298.2 K, which shows as 25.0 degC; this is written into soil_.
  if (s.Tref[j] == 0) s.Tref[j] = 298.2;
  if (s.RF[j] != 1 && s.RF[j] != 2) s.RF[j] = 1;
  const int rf = s.RF[j];
  {
    // Keeps cbRFChange from running, which would read the boxes and show the layer again.
    const QSignalBlocker quiet(cbRF);
    cbRF->setCurrentIndex(rf - 1);
  }
  const bool linked = rf == 1 && w().Linked_m != 0;
  equation_->setEquation(rf == 1 ? PropertyEquation::Retention1 : PropertyEquation::Retention2,
                         !linked);
  const QString wet = own_[12];
  using R = Rule;
  // Wetting parameters of layer j are held at index -j of the same arrays. Model 1 binds no box to
  // θr and no wetting box to ζ or Λ, so Edit7, Edit11 and Edit14 stay hidden.
  if (rf == 1) {
    binds_ = {{Edit[1], &s.Wsat[j], "θs", R::Fraction},
              {Edit[2], &s.Zeta[j], "ζ", R::Any},
              {Edit[3], &s.Alpha[j], "α", R::Positive, "0.######"},
              {Edit[4], &s.Np[j], "n", linked ? R::AboveOne : R::Positive},
              {Edit[5], &s.LLambda[j], "Λ", R::Positive},
              {Edit[6], &s.Mp[j], "m", R::Positive},
              {Edit[12], &s.Alpha[-j], "α" + wet, R::Positive, "0.######"},
              {Edit[13], &s.Np[-j], "n" + wet, linked ? R::AboveOne : R::Positive},
              {Edit[15], &s.Mp[-j], "m" + wet, R::Positive}};
  } else {
    binds_ = {{Edit[1], &s.Wsat[j], "θs", R::Fraction},
              {Edit[2], &s.Sp[j], "s", R::Weight},
              {Edit[3], &s.Alpha1[j], "α1", R::Positive},
              {Edit[4], &s.Np1[j], "n1", R::AboveOne},
              {Edit[5], &s.Alpha2[j], "α2", R::Positive, "0.#####"},
              {Edit[6], &s.Np2[j], "n2", R::AboveOne},
              {Edit[7], &s.Wr[j], "θr", R::NonNegative},
              {Edit[11], &s.Sp[-j], "s" + wet, R::Weight},
              {Edit[12], &s.Alpha1[-j], "α1" + wet, R::Positive},
              {Edit[13], &s.Np1[-j], "n1" + wet, R::AboveOne},
              {Edit[14], &s.Alpha2[-j], "α2" + wet, R::Positive, "0.#####"},
              {Edit[15], &s.Np2[-j], "n2" + wet, R::AboveOne}};
  }
  // Hides every equation box, leaving 8 to 10, so only the boxes bound below reappear.
  for (int i = 1; i <= 15; ++i)
    if (i < 8 || i > 10) Edit[i]->setVisible(false);
  for (const Bind& b : binds_) b.edit->setVisible(true);
  // m tied to n has no row of its own (the legend gives m = 1 - 1/n).
  Edit[6]->setVisible(!linked);
  if (rf == 1) Edit[15]->setVisible(!linked);
  showBinds(binds_);
  // A stored n of 0 (never set) is shown, and taken, as 2.
  if (rf == 1 && s.Np[j] == 0) put(Edit[4], 2, nullptr, true);

  // Measuring temperature in degC, "##.0" where that is the whole value.
  const double t = s.Tref[j] - KelvinOfZero;
  const QString pictured = QString::fromStdString(FormatFloat("#0.0", t));
  const auto back = ParseNumber(pictured);
  // Example: 298.2 K gives 25.0, which parses back to 298.2 and is shown as "25.0"; 298.25 K gives
  // 25.05, whose one-decimal text does not parse back, so the full number is shown.
  putText(Edit[8], back && std::abs(*back + KelvinOfZero - s.Tref[j]) < 1e-9 ? pictured
                                                                           : NumberText(t));
  putText(Edit[9], s.SoilName[j].empty() ? QString("A_Soil") : QString::fromStdString(s.SoilName[j]));
  // Clearing the shown text makes the "A_Soil" placeholder count as changed, so readBoxes stores
  // it as the name.
  if (s.SoilName[j].empty()) Edit[9]->setProperty("shown", QVariant());  // taken on closing
  putText(Edit[10], QString::fromStdString(s.SoilComment[j]));

  // The estimator's marks, beside their rows.
  const bool marks = marksShown();
  lblFixed->setVisible(marks);
  CheckBox1->setVisible(marks);
  CheckBox2->setVisible(marks);
  CheckBox3->setVisible(marks && rf == 2);
  CheckBox5->setVisible(marks && rf == 1);
  // One mark serves Λ under model 1 and s under model 2, so its state comes from the field of the
  // shown model.
  CheckBox2->setChecked(rf == 1 ? w().LlambdaFix != 0 : w().SpFix != 0);
  place(CheckBox1, 2, 0);
  place(CheckBox2, 2, rf == 1 ? 4 : 1);
  place(CheckBox3, 2, 6);
  place(CheckBox5, 2, 1);
  lblWetting->setVisible(true);
  applyEnabling();
  relayout();
  equation_->update();
}

// chooseModel reads the old model's boxes before the code changes, and restores the list if one is
// refused.
void TSoilDialog::cbRFChange(int index) { chooseModel(cbRF, soil_->RF[J], index); }

bool TSoilDialog::readBoxes() {
  // In display mode every box is disabled, so nothing is read and the call succeeds.
  if (ShowMode == 1) return true;  // nothing could be edited
  TSoil& s = *soil_;
  const int j = J;
  const int rf = s.RF[j];
  // Kept so that m is derived only for a branch whose n was actually typed.
  const double npBefore[2] = {s.Np[j], s.Np[-j]};
  if (!take(binds_)) return false;
  if (rf == 2 && !(s.Wsat[j] > s.Wr[j])) {
    // The error goes to the θr box when that was typed, else to θs.
    QLineEdit* at = changed(Edit[7]) ? Edit[7] : Edit[1];
    return refuse(at, own_[11]);
  }
  if (rf == 1) {
    // m tied to n: m = 1 - 1/n on both branches, when n was typed.
    if (w().Linked_m != 0) {
      if (s.Np[j] != npBefore[0]) s.Mp[j] = 1 - 1 / s.Np[j];
      if (s.Np[-j] != npBefore[1]) s.Mp[-j] = 1 - 1 / s.Np[-j];
    }
    s.LogOfLLambda[j] = std::log(s.LLambda[j]);
  } else {
    // Under model 2, m1 and m2 always follow n1 and n2 on both branches, whether or not n changed.
    for (int b : {j, -j}) {
      s.Mp1[b] = 1 - 1 / s.Np1[b];
      s.Mp2[b] = 1 - 1 / s.Np2[b];
    }
  }
  bool ok = true;
  if (const auto t = changedNumber(Edit[8], ok)) s.Tref[j] = *t + KelvinOfZero;
  if (!ok) return false;
  // A name that changed is written to both the soil copy and the case, and is refused unless it is
  // a plain file name.
  if (changed(Edit[9])) {
    const std::string name = Edit[9]->text().trimmed().toStdString();
    if (!IsPlainFileName(name)) return refuse(Edit[9], msg(11));
    s.SoilName[j] = name;
    w().SoilName[j] = name;
  }
  if (changed(Edit[10])) s.SoilComment[j] = Edit[10]->text().toStdString();
  s.Prepared[j] = false;
  // What was read is now what the boxes show.
  for (int i = 1; i <= 15; ++i)
    if (Edit[i]->isEnabled()) Edit[i]->setProperty("shown", Edit[i]->text());
  storeCase(w());  // the marks outlive a change of layer
  return true;
}

void TSoilDialog::storeCase(Case& work) {
  // Nothing is stored while the marks are hidden or in display mode, so the case keeps its earlier
  // marks.
  if (!marksShown() || ShowMode == 1) return;
  work.WsatFix = CheckBox1->isChecked() ? 1 : 0;
  if (soil_->RF[J] == 1) {
    work.LlambdaFix = CheckBox2->isChecked() ? 1 : 0;
    work.ZetaFix = CheckBox5->isChecked() ? 1 : 0;
  } else {
    work.SpFix = CheckBox2->isChecked() ? 1 : 0;
    work.WrFix = CheckBox3->isChecked() ? 1 : 0;
  }
}

void TSoilDialog::PressureHeadOfWaterContent() {
  // A refused box or no value dialog ends the conversion before anything is asked.
  if (!readBoxes() || !ctx_.valueDialog) return;
  const auto w_ = ctx_.valueDialog->ReceiveFloat(own_[6], own_[5], "", 0.3, 60, help::hcRetention);
  if (!w_) return;
  TSoil& s = *soil_;
  // Uses the typed values of layer J, because readBoxes has just stored them.
  const double h = s.Pressure_Head(*w_, s.Tref[J], s.Wsat[J], s.Zeta[J], s.Wr[J], J, true);
  ctx_.prompts.inform(this, own_[7] + NumberText(h));
}

void TSoilDialog::WaterContentOfPressureHead() {
  if (!readBoxes() || !ctx_.valueDialog) return;
  const auto h =
      ctx_.valueDialog->ReceiveFloat(own_[9], own_[8], "cm", -1000, 60, help::hcRetention);
  if (!h) return;
  TSoil& s = *soil_;
  const double th = s.Water_Content(*h, s.Tref[J], s.Wsat[J], s.Zeta[J], s.Wr[J], J, true);
  ctx_.prompts.inform(this, own_[10] + NumberText(th));
}

void TSoilDialog::LoadOtherSoil() {
  ctx_.prompts.inform(this, msg(1));
  // The layer is shown again only when a soil was actually read.
  if (chooseSoil(J)) showLayer();
}

void TSoilDialog::ShowFigure() {
  if (!readBoxes()) return;
  // In mode 2 the figure always shows layer 1, whatever layer is shown.
  const int j = w().Mode == 2 ? 1 : J;
  // Cleared before drawing, so the figure is made from the parameters just read.
  soil_->Prepared[j] = false;
  CurveFigureTexts t;
  t.retentionTitle = own_[13].toStdString();
  t.retentionX = own_[14].toStdString();
  t.retentionY = own_[15].toStdString();
  showCurveFigure([&] { return RetentionCurveFigure(w(), *soil_, j, t); }, "_RetCurve");
}

}  // namespace tavro
