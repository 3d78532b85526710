/*
 * Builds the first wizard page: a description, the objective of the run, the processes simulated
 * and the time discretisation. The constructor fills the controls from the working case, calls the
 * change handlers by hand, and only then connects them, so filling fires no handler a second time.
 * The objective and time-unit handlers rewrite the time fields, and leaving the final time fills
 * an empty report interval. store writes the page back into the case and refuses heat without
 * water flow, a final time or report interval at or below zero, and too many records. A hidden
 * button writes numerical-experiment settings straight into the working case, outside store.
 */
#include "dialogs/GeneralInfo.h"
#include "help/HelpContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "dialogs/MyMsgDlg.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {
// Seconds per unit, index for index with the cbTimeUnit items and with UnitLabels, so index 2
// ("hour") pairs 3600 with "h".
constexpr int UnitSeconds[] = {1, 60, 3600, 86400};
const char* const UnitLabels[] = {"s", "min", "h", "d"};
// store refuses a run whose final time divided by the report interval reaches this; for example,
// T_end 300 with an interval of 0.1 gives 3000 and is refused.
constexpr int MaxRecords = 3000;

QLabel* Caption(QWidget* parent, const char* name, const QString& english) {
  auto* l = new QLabel(parent);
  SetText(l, name, english);
  return l;
}
}  // namespace

// Passes 1 to TWizardDialog as this page's place in the wizard; the order below is build the
// controls, lay them out, apply texts, fill from the case, then connect.
TGeneralInfo::TGeneralInfo(DialogContext& ctx, QWidget* parent)
    : TWizardDialog(ctx, 1, parent) {
  setObjectName("GeneralInfo");
  setProperty(help::HelpContextProperty, help::hcGeneral);  // F1 opens its page
  section_ = "GeneralInfo";
  setWindowTitle("General Information");
  // A const view of the working case, read only while filling; the handlers and store reach the
  // case through w() again.
  const Case& c = w();

  // A small flat button with no text; its click runs SpeedButton2Click.
  SpeedButton2 = new QToolButton(this);  // the hidden numerical-experiment set-up
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setAutoRaise(true);
  SpeedButton2->setFixedSize(25, 25);
  SpeedButton2->setFocusPolicy(Qt::NoFocus);
  connect(SpeedButton2, &QToolButton::clicked, this, &TGeneralInfo::SpeedButton2Click);

  edComment = new QLineEdit(QString::fromStdString(c.Comment), this);
  edComment->setObjectName("edComment");
  edComment->setMinimumWidth(420);
  edComment->setCursorPosition(0);  // a long description shows its beginning
  CBobjective = new QComboBox(this);
  SetItems(CBobjective, "CBobjective",
           {"prediction", "inverse parameter estimation", "optimization of irrigation amount"});

  auto* process = new QGroupBox(this);
  SetText(process, "GroupBox1", "  Objective Process  ");
  chkWater = new QCheckBox(process);
  SetText(chkWater, "chkWater", "Water flow");
  chkSolute = new QCheckBox(process);
  SetText(chkSolute, "chkSolute", "Solute movement");
  chkHeat = new QCheckBox(process);
  SetText(chkHeat, "chkHeat", "Heat movement");
  auto* pl = new QVBoxLayout(process);
  for (QCheckBox* b : {chkWater, chkSolute, chkHeat}) pl->addWidget(b);

  auto* time = new QGroupBox(this);
  SetText(time, "GroupBox3", "  Time Discretization  ");
  cbTimeUnit = new QComboBox(time);
  SetOwnItems(cbTimeUnit, "cbTimeUnit", {"second", "min", "hour", "day"});
  // Each time field gets the same parent and a number validator.
  auto edit = [&](const char* name) {
    auto* e = new QLineEdit(time);
    e->setObjectName(name);
    SetNumberValidator(e);
    return e;
  };
  ed_t_end = edit("ed_t_end");
  ed_dt_ini = edit("ed_dt_ini");
  ed_dt_max = edit("ed_dt_max");
  ed_int_rec = edit("ed_int_rec");
  chkRec = new QCheckBox(time);
  SetText(chkRec, "chkRec", "Record profiles at the interval");
  auto* tl = new QFormLayout(time);
  tl->addRow(Caption(time, "Label11", "Unit of time"), cbTimeUnit);
  tl->addRow(Caption(time, "Label6", "Final time="), ed_t_end);
  tl->addRow(Caption(time, "Label7", "Initial time increment="), ed_dt_ini);
  tl->addRow(Caption(time, "Label8", "Maximum time increment="), ed_dt_max);
  tl->addRow(Caption(time, "Label9", "Interval of report"), ed_int_rec);
  tl->addRow(chkRec);

  auto* top = new QFormLayout;
  top->addRow(Caption(this, "Label1", "Description"), edComment);
  top->addRow(Caption(this, "Label10", "Objective of this simulation"), CBobjective);
  auto* groups = new QHBoxLayout;
  groups->addWidget(process);
  groups->addWidget(time, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SpeedButton2, 0, Qt::AlignLeft);
  layout->addLayout(top);
  layout->addLayout(groups);
  addButtons(layout, false);
  executeButton()->setToolTip("Quit edition, save these information and execute");
  ApplyTexts(this, ctx.language, "GeneralInfo");
  // With a language file present, the window caption and the execute hint come from its
  // GeneralInfo section instead of the English set above.
  if (ctx.language.exists()) {
    setWindowTitle(ctx.language.value("GeneralInfo", "Caption"));
    executeButton()->setToolTip(ctx.language.value("GeneralInfo", "Execute.Hint"));
  }

  // Fill from the case.
  chkWater->setChecked(c.Water || c.CaseName == c.BaseDir + "/" + "Untitled");
  chkSolute->setChecked(c.Solute);
  chkHeat->setChecked(c.Heat);
  // Mode is 1-based and follows the item order, so Mode 2 is index 1, inverse parameter
  // estimation.
  CBobjective->setCurrentIndex(c.Mode - 1);
  // Called directly because the signal is connected only further down; it sets the final-time
  // field and the heat box for the stored objective.
  CBobjectiveChange();
  // Selects the unit whose seconds equal the stored T_unit; T_unit 3600 selects index 2. When
  // nothing matches, the loop changes nothing.
  for (int i = 0; i < 4; ++i)
    if (UnitSeconds[i] == c.T_unit) cbTimeUnit->setCurrentIndex(i);
  if (cbTimeUnit->currentIndex() < 0) cbTimeUnit->setCurrentIndex(-1);
  // Without a stored initial increment: one second in the time unit.
  ed_dt_ini->setText(c.DT_ini == 0 ? QString::fromStdString(FormatFloat("#0.#######", 1.0 / c.T_unit))
                                   : NumberText(c.DT_ini));
  ed_dt_max->setText(NumberText(c.DT_max));
  ed_int_rec->setText(NumberText(c.Int_rec));
  chkRec->setChecked(c.Rec == 1);
  // Run once here to tidy the three increments, supply a default maximum increment and set the
  // final-time text.
  cbTimeUnitChange();

  connect(CBobjective, &QComboBox::currentIndexChanged, this, &TGeneralInfo::CBobjectiveChange);
  connect(cbTimeUnit, &QComboBox::currentIndexChanged, this, &TGeneralInfo::cbTimeUnitChange);
  connect(ed_t_end, &QLineEdit::editingFinished, this, &TGeneralInfo::ed_t_endExit);
  nextButton()->setFocus();
}

// Falls back to the case's T_unit while no valid unit is selected.
int TGeneralInfo::unitSeconds() const {
  const int i = cbTimeUnit->currentIndex();
  return i >= 0 && i < 4 ? UnitSeconds[i] : w().T_unit;
}

// Index 1 is inverse estimation: its final time is not read by store, so the field shows Auto and
// is locked, and heat is unticked and locked. Any other objective shows the case's stored T_end,
// not what was typed before.
void TGeneralInfo::CBobjectiveChange() {
  const bool inverse = CBobjective->currentIndex() == 1;
  ed_t_end->setEnabled(!inverse);
  ed_t_end->setText(inverse ? say("Auto", "Auto") : NumberText(w().T_end));
  if (inverse) chkHeat->setChecked(false);
  chkHeat->setEnabled(!inverse);
}

void TGeneralInfo::cbTimeUnitChange() {
  // The numbers stay as typed: they are taken in the unit chosen when the dialog closes.
  for (QLineEdit* e : {ed_dt_ini, ed_dt_max, ed_int_rec})
    if (const auto v = ParseNumber(e->text()); v && *v != 0) e->setText(NumberText(*v));
  // A case with no stored maximum increment gets 600 seconds in the chosen unit: 10 for minutes,
  // 600/3600 for hours.
  if (w().DT_max == 0) ed_dt_max->setText(NumberText(600.0 / unitSeconds()));
  ed_t_end->setText(CBobjective->currentIndex() == 1 ? say("Auto", "Auto") : NumberText(w().T_end));
}

// Runs when the final-time field loses focus; text that is no number leaves the interval alone.
void TGeneralInfo::ed_t_endExit() {
  const auto end = ParseNumber(ed_t_end->text());
  if (!end) return;
  const auto interval = ParseNumber(ed_int_rec->text());
  // An interval the user has typed stays.
  if (ed_int_rec->text().trimmed().isEmpty() || (interval && *interval == 0))
    ed_int_rec->setText(NumberText(*end / 100));
}

// After a Yes, NumExp is set at once, so later questions left unanswered still leave the case
// marked as a numerical experiment.
void TGeneralInfo::SpeedButton2Click() {
  Prompts& p = ctx_.prompts;
  if (p.ask(this, "Hidden function", "Is this run numerical experiment?", false) !=
      Prompts::Answer::Yes)
    return;
  Case& c = w();
  c.NumExp = 1;
  TMyMessageDlg* value = ctx_.valueDialog;
  // Without a value dialog, or when it returns no value, each setting takes its default.
  auto ask = [&](const QString& caption, const QString& prompt, const QString& unit, double def,
                 int width, int help) {
    if (!value) return def;
    return value->ReceiveFloat(caption, prompt, unit, def, width, help).value_or(def);
  };
  c.LowestPBot = ask("", "Please input lowest/highest pressure head at the bottom.", "cm", -160, 50, 1);
  c.ChgCriteria = ask("", "Please input criteria for step-wise change of pressure head at the bottom.",
                      "mm/d", 0.5, 50, 1);
  // Yes to the Two-Stage question gives Multistep 0 plus four artificial error settings; otherwise
  // the MultiStep-Outflow answer picks 1 for Yes and 2 for anything else.
  if (p.ask(this, "", "Do you simulate the Two-Stage Method?", false) == Prompts::Answer::Yes) {
    c.Multistep = 0;
    p.inform(this, "Please set space increment at 0.05cm.");
    const QString cap = "Setting of Artificial error";
    c.ArtSTEOutflow = ask(cap, "What is the standard error of outflow?", "cm", 0.003, 60, 3);
    c.ArtSTEEvap = ask(cap, "What is the standard error of evaporation?", "cm", 0.003, 60, 3);
    c.ArtCEVWC = ask(cap, "What is the coefficient of error of volumetric water content?", " ",
                     0.05, 60, 3);
    c.ArtCEPsychro = ask(
        cap, "What is the coefficient of error of matric potential measured using psychrometer?",
        "  ", 0.05, 60, 3);
  } else {
    c.Multistep =
        p.ask(this, "", "Do you simulate the MultiStep-Outflow Method?", false) == Prompts::Answer::Yes
            ? 1
            : 2;
  }
}

// Fields are written into c as they are read, so a refusal further down returns with the earlier
// ones already set.
bool TGeneralInfo::store(Case& c) {
  c.Comment = edComment->text().toStdString();
  c.Mode = static_cast<std::int8_t>(CBobjective->currentIndex() + 1);
  c.Water = chkWater->isChecked();
  c.Solute = chkSolute->isChecked();
  c.Heat = chkHeat->isChecked();
  // The water box is ticked for the user before the refusal, so the next attempt can pass.
  if (c.Heat && !c.Water) {
    chkWater->setChecked(true);
    return refuse(chkWater, say("MsgHeatNeedsWater",
                                "Water flow must be simulated whenever heat movement is "
                                "simulated in this software."));
  }
  // With no valid unit selected, T_unit and SMHD keep their stored values.
  if (const int i = cbTimeUnit->currentIndex(); i >= 0 && i < 4) {
    c.T_unit = UnitSeconds[i];
    c.SMHD = UnitLabels[i];
  }
  if (!number(ed_dt_max, c.DT_max) || !number(ed_dt_ini, c.DT_ini) ||
      !number(ed_int_rec, c.Int_rec))
    return false;
  // Mode 2 shows Auto for the final time, so the stored T_end stays and is used by the interval
  // default below.
  if (c.Mode != 2) {
    if (!number(ed_t_end, c.T_end)) return false;
    if (c.T_end <= 0) return refuse(ed_t_end, say("MsgFinalTime", "The final time must be greater than 0."));
  }
  c.Rec = chkRec->isChecked() ? 1 : 0;
  // An interval of 0 becomes T_end/100; in Mode 2 with a stored T_end of 0 this stays 0 and is
  // refused next.
  if (c.Int_rec == 0) c.Int_rec = c.T_end / 100;
  if (c.Int_rec <= 0)
    return refuse(ed_int_rec,
                  say("MsgInterval", "The interval of report must be greater than 0."));
  // Outside Mode 2 the ratio is checked: T_end 1000 with interval 0.5 gives 2000 and passes, 0.25
  // gives 4000 and is refused.
  if (c.Mode != 2 && c.T_end / c.Int_rec >= MaxRecords)
    return refuse(ed_int_rec, say("MsgRecords", "Number of record must be within 3000. Please "
                                                "increase interval of record."));
  return true;
}

}  // namespace tavro
