/*
 * Builds two wizard pages, both passing 11 as their wizard place, for inverse parameter
 * estimation. In TInverseInfo a combo picks one of seven experiment types; cbTypeChange writes the
 * type into the case, shows and enables every row, then hides, locks and fills rows for that type.
 * The check-box and spin handlers adjust those rows further, and Language sets the per-type
 * captions from the language file or the English texts. The file buttons go through select, which
 * stores each chosen file in the case field for that type and button. store checks every number
 * before writing flags, files and values, and sets the soil's retention model when the type has
 * changed. TSoluteInverseInfo takes two profile files and two numbers and, on store, sets fixed
 * solute initial and boundary codes.
 */
#include "dialogs/InverseInfo.h"
#include "help/HelpContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "app/Wizard.h"
#include "dialogs/MyMsgDlg.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

namespace {

// Index 0 is left empty so that entry n pairs with the language key "Msg" followed by n.
const char* const EnglishMessages[TInverseInfo::MessageCount + 1] = {
    "",
    "Name of file which holds time evolution of cumulative outflow",
    "Name of file which holds time evolution of cumulative evaporation",
    "Name of file which holds final water content profile",
    "Name of file which holds time evolution of tensiometer reading",
    "Name of file which holds pressure head at the bottom",
    "Time when the slicing was performed = ",
    "Name of file which holds time evolution of cumulative inflow",
    "Thickness of the sliced layer",
    "V.W.C. of the sliced layer",
    "Add infiltrating front in the objective function",
    "Add final water content profile in the objective function",
    "V.W.C. of the wetting front =",
    "Name of file which holds time evolution of depth of infiltrating front",
    "Name of file which holds time evolution of pressure head and water content at the same depth",
};

// The built-in texts of the controls the language file may replace.
struct Caption {
  const char* name;
  const char* english;
};
// Language finds each name among the dialog's children and sets the text on a label or button; a
// name naming neither is skipped.
const Caption Captions[] = {
    {"CheckBox5", "Use lower tensiometer reading as the lower boundary condition"},
    {"Label4", "Name of file"},
    {"Label3", "Name of file"},
    {"Label5", "Name of file"},
    {"Label2", "Number of tensiometer(s)"},
    {"CheckBox1", "Determine retention curve independently"},
    {"CheckBox4", "Add outflow data in the objective function"},
    {"Label1", "Average V.W.C. at the end ="},
    {"Label6", "Thickness of the sliced layer="},
    {"Label7", "V.W.C. of the sliced layer ="},
    {"CheckBox2", "Use additional water retention data"},
    {"Execute", "&Execute"},
    {"Next", "&Next >>"},
    {"Back", "<< &Back"},
    {"CheckBox3", "Use additional hydraulic conductivity data"},
};

// The item order gives IPET_type as index plus one, so the two-stage method is 1 and the
// steady-state evaporation method is 7.
const QStringList TypeItems = {
    "Two Stage(MSO -> evaporation) Method",
    "MultiStep Outflow Method",
    "MultiStep Inflow Method",
    "Evaporation Method with Tensiometers",
    "Upward/Horizontal Infiltration Method",
    "Drainage method using lysimeter",
    "Steady-state evaporation method (for solute dispersivity)"};

QLineEdit* FileBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setEnabled(false);  // shows the chosen file; files are never typed
  e->setMinimumWidth(360);
  return e;
}

// A short numeric entry field with a number validator.
QLineEdit* ValueBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaximumWidth(100);
  SetNumberValidator(e);
  return e;
}

QPushButton* FileButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton("...", parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setToolTip("Re-select file");
  b->setMaximumWidth(40);
  return b;
}

std::string Trimmed(const std::string& s) { return std::string(Trim(s)); }

}  // namespace

TInverseInfo::TInverseInfo(DialogContext& ctx, QWidget* parent) : TWizardDialog(ctx, 11, parent) {
  setObjectName("InverseInfo");
  setProperty(help::HelpContextProperty, help::hcInverse);  // F1 opens its page
  section_ = "InverseInfo";
  setWindowTitle("Information on Inverse Parameter Estimation");
  // English defaults, so msg() has text before Language has run.
  for (int i = 0; i <= MessageCount; ++i) msg_[i] = EnglishMessages[i];

  Label8 = new QLabel("Type", this);
  Label8->setObjectName("Label8");
  cbType = new QComboBox(this);
  cbType->setObjectName("cbType");
  cbType->addItems(TypeItems);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setRange(0, 2);  // NumObs follows the count and stays within 5
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  Label5 = new QLabel(this);
  Label5->setObjectName("Label5");
  Edit3 = FileBox(this, "Edit3");
  Edit4 = FileBox(this, "Edit4");
  Edit5 = FileBox(this, "Edit5");
  Edit6 = FileBox(this, "Edit6");
  Edit12 = FileBox(this, "Edit12");
  Select1 = FileButton(this, "Select1");
  Select2 = FileButton(this, "Select2");
  Select3 = FileButton(this, "Select3");
  Select4 = FileButton(this, "Select4");
  Select5 = FileButton(this, "Select5");
  // Only the first, third and fourth file buttons keep a hint; the second and fifth have theirs
  // cleared.
  for (QPushButton* b : {Select1, Select3, Select4})
    b->setToolTip(ctx.language.text("InverseInfo", "Select.Hint", "Re-select file"));
  Select2->setToolTip({});
  Select5->setToolTip({});
  // Creates the five check boxes through pointers to the members.
  for (auto** b : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5}) *b = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2->setObjectName("CheckBox2");
  CheckBox3->setObjectName("CheckBox3");
  CheckBox4->setObjectName("CheckBox4");
  CheckBox5->setObjectName("CheckBox5");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label6 = new QLabel(this);
  Label6->setObjectName("Label6");
  Label7 = new QLabel(this);
  Label7->setObjectName("Label7");
  Edit1 = ValueBox(this, "Edit1");
  Edit2 = ValueBox(this, "Edit2");
  Edit7 = ValueBox(this, "Edit7");

  // Three columns: full spans all three, pair puts a file box over two columns and its button in
  // the third, and value puts a caption and a field side by side.
  auto* g = new QGridLayout;
  int row = 0;
  auto full = [&](QWidget* x) { g->addWidget(x, row++, 0, 1, 3); };
  auto pair = [&](QWidget* a, QWidget* b) {
    g->addWidget(a, row, 0, 1, 2);
    g->addWidget(b, row++, 2);
  };
  auto value = [&](QLabel* l, QWidget* e) {
    g->addWidget(l, row, 0);
    g->addWidget(e, row++, 1);
  };
  g->addWidget(Label8, row, 0);
  g->addWidget(cbType, row++, 1, 1, 2);
  value(Label2, SpinEdit1);
  full(Label3);
  pair(Edit3, Select1);
  full(Label4);
  pair(Edit4, Select2);
  full(Label5);
  pair(Edit5, Select3);
  full(CheckBox5);
  full(CheckBox1);
  full(CheckBox4);
  full(CheckBox2);
  pair(Edit6, Select4);
  full(CheckBox3);
  pair(Edit12, Select5);
  value(Label1, Edit1);
  value(Label6, Edit2);
  value(Label7, Edit7);
  g->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(g);
  layout->addStretch(1);
  addButtons(layout, true);

  // Opening: the case into the controls, then the rules in their order.
  Case& c = w();
  // Kept so that store can tell a type chosen on this page from the one the case was opened with.
  openedType_ = c.IPET_type;
  // The stored count is clamped to the spin range, so 3 shows as 2.
  SpinEdit1->setValue(std::clamp<int>(c.Tensio, 0, 2));
  // A code outside the list (0 after a prediction, 11 from the solute form) shows the type
  // of a new case, which is then the type stored.
  const int shown = c.IPET_type >= 1 && c.IPET_type <= 7 ? c.IPET_type : CaseSettings{}.IPET_type;
  cbType->setCurrentIndex(shown - 1);
  CheckBox1->setChecked(c.Independent == 1);
  // Only the two-stage and multistep-outflow types read these flags when opening.
  if (c.IPET_type == 1) {
    CheckBox4->setChecked(c.UseOutflowForK == 1);
    CheckBox3->setChecked(c.UseAdditionalHyConData == 1);
  } else if (c.IPET_type == 2) {
    CheckBox4->setChecked(c.UseOutflowForK == 1);
    // Ticked when the bottom boundary is type 4 without outflow in the objective; store turns
    // either CheckBox4 or CheckBox5 back into L_BC_type 4.
    CheckBox5->setChecked(c.L_BC_type == 4 && c.UseOutflowForK == 0);
  }
  // The two-stage method always shows the retention data as used.
  CheckBox2->setChecked(c.AddRetData == 1 || c.IPET_type == 1);
  // filled_ is still false, so cbTypeChange neither sets Solute nor reruns the dependent handlers;
  // they are therefore called here.
  cbTypeChange();
  CheckBox2Click();
  CheckBox3Click();
  SpinEdit1Change();
  // Language returns early until this flag is set, so the calls made inside the handlers above
  // change no caption.
  AllowChangeLanguage = true;
  Language();

  // Connected only after filling, so the setup above triggers no handler through signals.
  connect(cbType, &QComboBox::currentIndexChanged, this, &TInverseInfo::cbTypeChange);
  connect(CheckBox1, &QCheckBox::clicked, this, &TInverseInfo::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TInverseInfo::CheckBox2Click);
  connect(CheckBox3, &QCheckBox::clicked, this, &TInverseInfo::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::clicked, this, &TInverseInfo::CheckBox4Click);
  connect(CheckBox5, &QCheckBox::clicked, this, &TInverseInfo::CheckBox5Click);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TInverseInfo::SpinEdit1Change);
  connect(Edit1, &QLineEdit::textEdited, this, &TInverseInfo::Edit1Change);
  QPushButton* selects[] = {Select1, Select2, Select3, Select4, Select5};
  for (int i = 0; i < 5; ++i)
    connect(selects[i], &QPushButton::clicked, this, [this, i] { select(i + 1); });
  nextButton()->setFocus();
  // From here, a type change sets Solute for types 1 and 4 and reruns CheckBox2Click and
  // SpinEdit1Change.
  filled_ = true;
}

int TInverseInfo::type() const { return cbType->currentIndex() + 1; }

void TInverseInfo::setShown(std::initializer_list<QWidget*> ws, bool on) {
  for (QWidget* x : ws) x->setVisible(on);
}

// The chosen type is written into the working case at once, before store runs.
void TInverseInfo::cbTypeChange() {
  Case& c = w();
  const int t = type();
  c.IPET_type = static_cast<std::int8_t>(t);
  // Every type starts from all rows shown and enabled; the type then takes away.
  setShown({Label2, SpinEdit1, Label3, Edit3, Select1, Label4, Edit4, Select2, Label5, Edit5, Select3,
        CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, Label1, Edit1},
       true);
  // The file boxes are absent from this list, so they stay disabled; only their buttons are
  // enabled again.
  for (QWidget* x : std::initializer_list<QWidget*>{Label2, SpinEdit1, Select1, Label4, Select2,
                                                    Select3, CheckBox1, CheckBox2, CheckBox3,
                                                    CheckBox4, Label1})
    x->setEnabled(true);
  SpinEdit1->setMinimum(0);
  setShown({Label6, Edit2, Label7, Edit7}, false);
  // The trimmed path is written back into the case, not only shown.
  c.FL_Outflow = Trimmed(c.FL_Outflow);
  // The first file row holds the tensiometer pressure file for type 4 and the outflow file for
  // every other type.
  Edit3->setText(relative(t == 4 ? c.FL_Pressure : c.FL_Outflow));
  Edit4->clear();
  Edit5->clear();
  Edit1->clear();
  // Solute transport is part of these experiments; chosen, not imposed on a case opened.
  const bool chosen = filled_;

  switch (t) {
    // Two-stage: climatic and profile files, no tensiometer count, no end water content, and
    // retention data always used.
    case 1:
      c.FL_Clmtc_Con = Trimmed(c.FL_Clmtc_Con);
      c.FL_Profile = Trimmed(c.FL_Profile);
      c.FL_Retention = Trimmed(c.FL_Retention);
      Edit4->setText(relative(c.FL_Clmtc_Con));
      Edit5->setText(relative(c.FL_Profile));
      Label2->setEnabled(false);
      SpinEdit1->setEnabled(false);
      setShown({Label1, Edit1}, false);
      CheckBox1->setEnabled(false);
      CheckBox2->setChecked(true);
      CheckBox5->setEnabled(false);
      if (chosen) c.Solute = true;
      Edit6->setText(relative(c.FL_Retention));
      break;
    // Multistep outflow: the pressure file shows only with a tensiometer; the end water content is
    // shown and the third file row is hidden.
    case 2:
      if (c.Tensio > 0) Edit4->setText(relative(c.FL_Pressure));
      setShown({Label5, Edit5, Select3}, false);
      Edit1->setText(NumberText(c.W_end));
      CheckBox3->setEnabled(false);
      Edit6->setText(relative(c.FL_Retention));
      setShown({Edit6, Select4}, false);
      break;
    // Multistep inflow: no file in the second or third row and no tensiometers; Edit1 holds the
    // slicing time, with the slice thickness and water content rows shown.
    case 3:
      Select2->setEnabled(false);  // no file in this row for this experiment
      Select3->setVisible(false);
      SpinEdit1->setValue(0);
      SpinEdit1->setEnabled(false);
      Edit1->setText(NumberText(c.T_slicing));
      setShown({Label6, Edit2, Label7, Edit7}, true);
      Edit2->setText(NumberText(c.Z_slice));
      Edit7->setText(NumberText(c.W_slice));
      CheckBox1->setChecked(true);
      CheckBox1->setEnabled(false);
      CheckBox2->setChecked(true);
      CheckBox2->setEnabled(false);
      CheckBox3->setVisible(false);
      break;
    // Evaporation with tensiometers needs at least one tensiometer; Edit2 shows Duration_ra in
    // time units, so 7200 with T_unit 3600 shows 2.
    case 4:
      Edit4->setText(relative(c.FL_Clmtc_Con));
      Edit5->setText(relative(c.FL_Profile));
      if (SpinEdit1->value() == 0) SpinEdit1->setValue(1);
      SpinEdit1->setMinimum(1);
      if (c.FL_Profile.empty()) Edit1->setText(NumberText(c.W_end));
      setShown({Label6, Edit2}, true);
      Edit2->setText(NumberText(c.Duration_ra / c.T_unit));
      CheckBox3->setEnabled(false);
      CheckBox4->setVisible(false);
      CheckBox5->setEnabled(true);
      if (chosen) c.Solute = true;
      Edit6->setText(relative(c.FL_Retention));
      break;
    // Infiltration: the front file and the front water content depend on CheckBox1, and the
    // profile file on the stored UseProfileForK.
    case 5:
      Edit3->setText(relative(c.FL_Outflow));
      Edit4->setText(relative(c.FL_Front));
      setShown({Label2, SpinEdit1}, false);
      CheckBox2->setEnabled(false);
      CheckBox3->setEnabled(false);
      if (c.UseProfileForK == 1) {
        Edit5->setText(relative(c.FL_Profile));
        CheckBox4->setChecked(true);
      } else {
        CheckBox4->setChecked(false);
        Select3->setEnabled(false);
      }
      CheckBox1->setChecked(!Edit4->text().isEmpty());
      Edit1->setText(NumberText(c.WFront));
      CheckBox1Click();
      // CheckBox4 is set again from whether a profile file is now shown.
      CheckBox4->setChecked(!Edit5->text().isEmpty());
      break;
    // Drainage with a lysimeter: the pressure file with exactly one tensiometer, and no end water
    // content.
    case 6:
      Edit4->setText(relative(c.FL_Pressure));
      setShown({Label5, Edit5, Select3}, false);
      SpinEdit1->setValue(1);
      SpinEdit1->setEnabled(false);
      setShown({Label1, Edit1}, false);
      CheckBox2->setEnabled(false);
      CheckBox3->setEnabled(false);
      CheckBox4->setVisible(false);
      break;
    default:  // 7: the run's own evaporation; no files
      setShown({Label2, SpinEdit1, Label3, Edit3, Select1, Label4, Edit4, Select2, Label5, Edit5,
            Select3, Label1, Edit1, CheckBox4, CheckBox5},
           false);
      CheckBox1->setEnabled(false);
      break;
  }
  // Outside type 4, CheckBox5 is enabled only for multistep outflow with two tensiometers.
  if (t != 4) CheckBox5->setEnabled(t == 2 && c.Tensio == 2);
  // isVisibleTo is used because the dialog may not be on screen yet while it is being filled.
  Label6->setVisible(Edit2->isVisibleTo(this));
  Label7->setVisible(Edit7->isVisibleTo(this));
  if (filled_) {
    CheckBox2Click();
    SpinEdit1Change();
  }
  Language();
}

// Only type 5 uses this box: unticking it drops the front file, locks its button and hides the
// front water content.
void TInverseInfo::CheckBox1Click() {
  if (type() != 5) return;
  const bool front = CheckBox1->isChecked();
  if (!front) Edit4->clear();
  Select2->setEnabled(front);
  setShown({Edit1, Label1}, front);
}

// For type 1 an unticked box is refused with a message and ticked again; with the box ticked, the
// trimmed retention file is shown.
void TInverseInfo::CheckBox2Click() {
  Case& c = w();
  if (CheckBox2->isChecked() || type() == 1) {
    if (!CheckBox2->isChecked()) {
      ctx_.prompts.inform(this, ctx_.language.exists() ? ctx_.language.message("InverseInfo", "Msg16")
                                                       : QString("You must include this data."));
      CheckBox2->setChecked(true);
    }
    c.FL_Retention = Trimmed(c.FL_Retention);
    Edit6->setText(relative(c.FL_Retention));
    setShown({Edit6, Select4}, true);
  } else {
    setShown({Edit6, Select4}, false);
  }
}

void TInverseInfo::CheckBox3Click() {
  Case& c = w();
  if (CheckBox3->isChecked()) {
    if (type() == 1) c.UseAdditionalHyConData = 1;
    Edit12->setText(relative(Trimmed(c.FL_HyConData)));
    setShown({Edit12, Select5}, true);
  } else {
    // Only the two-stage method reads these data; other types leave the setting alone.
    if (type() == 1) c.UseAdditionalHyConData = 0;
    setShown({Edit12, Select5}, false);
  }
}

// Type 5 only: unticking drops the shown profile file and locks its button.
void TInverseInfo::CheckBox4Click() {
  if (type() != 5) return;
  if (!CheckBox4->isChecked()) Edit5->clear();
  Select3->setEnabled(CheckBox4->isChecked());
}

// A tensiometer bottom boundary and outflow in the objective exclude each other; ticking this box
// unticks CheckBox4.
void TInverseInfo::CheckBox5Click() {
  if (CheckBox5->isChecked()) CheckBox4->setChecked(false);
}

// Writes the tensiometer count into the working case at once.
void TInverseInfo::SpinEdit1Change() {
  Case& c = w();
  const int t = type();
  CheckBox5->setEnabled(false);
  c.Tensio = static_cast<std::int8_t>(SpinEdit1->value());
  // Type 4 shows its second file row only with two tensiometers.
  if (c.Tensio <= 1 && t == 4) setShown({Label4, Edit4, Select2}, false);
  if (c.Tensio == 2 && (t == 2 || t == 4)) {
    CheckBox5->setEnabled(t == 2);
    setShown({Label4, Edit4, Select2}, true);
  }
  if (t == 2) {
    if (c.Tensio > 0 && Edit4->text().isEmpty()) Edit4->setText(relative(c.FL_Pressure));
    // Multistep outflow without tensiometers has no pressure file and falls back to outflow in the
    // objective.
    if (c.Tensio == 0) {
      Edit4->clear();
      CheckBox4->setChecked(true);
    }
  }
  // For example, type 2 with no tensiometer gives false, which disables both the caption and the
  // button of the second row; type 3 keeps the caption enabled and leaves its button as
  // cbTypeChange set it.
  const bool row2 = !(t == 2 && c.Tensio == 0) && !(t == 3);
  Label4->setEnabled(row2 || t == 3);
  if (t != 5 && t != 3) Select2->setEnabled(row2);
  Language();
}

void TInverseInfo::Edit1Change() {
  if (type() != 4) return;
  // A typed end water content stands for the profile: no profile file then.
  if (!Edit1->text().isEmpty()) Edit5->clear();
  Label1->setEnabled(true);
}

// Maps each button to the case field for the current type; selectFile fills both the field and the
// shown box.
void TInverseInfo::select(int button) {
  Case& c = w();
  const int t = type();
  switch (button) {
    case 1:
      if (t == 7) return;
      selectFile(t == 4 ? c.FL_Pressure : c.FL_Outflow, Edit3);
      break;
    case 2:
      if (t == 1) selectFile(c.FL_Clmtc_Con, Edit4);
      else if (t == 2 || t == 6) selectFile(c.FL_Pressure, Edit4);
      else if (t == 5) selectFile(c.FL_Front, Edit4);
      else if (t == 4) {
        selectFile(c.FL_Clmtc_Con, Edit4);
        selectFile(c.FL_Profile, Edit5);
        if (!c.FL_Profile.empty()) {
          Edit1->clear();
          Label1->setEnabled(false);
        }
      }
      break;
    case 3:
      // The third row holds a profile only for types 1, 4 and 5.
      if (t == 1 || t == 4 || t == 5) selectFile(c.FL_Profile, Edit5);
      break;
    case 4:
      selectFile(c.FL_Retention, Edit6);
      break;
    case 5:
      selectFile(c.FL_HyConData, Edit12);
      break;
  }
}

// Does nothing until AllowChangeLanguage is set; otherwise it reloads the messages and captions,
// then labels the rows for the current type.
void TInverseInfo::Language() {
  if (!AllowChangeLanguage) return;
  const LanguageFile& lang = ctx_.language;
  const bool file = lang.exists();
  for (int i = 1; i <= MessageCount; ++i)
    msg_[i] = file ? lang.message("InverseInfo", "Msg" + QString::number(i)) : EnglishMessages[i];
  for (const Caption& k : Captions) {
    auto* x = findChild<QWidget*>(k.name);
    const QString text = file ? lang.message("InverseInfo", QString(k.name) + ".Caption") : k.english;
    if (auto* l = qobject_cast<QLabel*>(x)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(x)) b->setText(text);
  }
  if (file) {
    setWindowTitle(lang.value("InverseInfo", "Caption"));
    Label8->setText(lang.message("InverseInfo", "Label8.Caption"));
    const int selected = cbType->currentIndex();
    // The items are replaced with signals blocked and the selection restored, so cbTypeChange does
    // not run and reset the fields.
    const QSignalBlocker quiet(cbType);
    cbType->clear();
    cbType->addItems(lang.items("InverseInfo", "cbType.Items.Text"));
    cbType->setCurrentIndex(selected);
  }
  switch (type()) {
    case 1:
      Label3->setText(msg(1)), Label4->setText(msg(2)), Label5->setText(msg(3));
      break;
    case 2:
      Label3->setText(msg(1)), Label4->setText(msg(4)), Label5->setText(msg(5));
      break;
    case 3:
      Label1->setText(msg(6)), Label3->setText(msg(7)), Label6->setText(msg(8)),
          Label7->setText(msg(9));
      break;
    case 4:
      Label3->setText(msg(4)), Label4->setText(msg(2)), Label5->setText(msg(3));
      Label6->setText(file ? lang.message("InverseInfo", "Msg15") : "Duration for ra determination");
      // The ra duration caption ends with the case's time unit, matching the value shown in Edit2.
      Label6->setText(Label6->text() + " (" + QString::fromStdString(TimeUnitLabel(w().T_unit)) + ")");
      break;
    case 5:
      CheckBox1->setText(msg(10)), CheckBox4->setText(msg(11)), Label1->setText(msg(12));
      Label3->setText(msg(7)), Label4->setText(msg(13)), Label5->setText(msg(3));
      break;
    case 6:
      Label3->setText(msg(1)), Label4->setText(msg(14));
      break;
    default:
      break;
  }
}

// F2 sets the outflow weight, 2 when there is no value dialog or no value is given; other keys go
// to the wizard dialog.
void TInverseInfo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) {
    // Outflow weight of the two-stage method, kept out of sight.
    std::optional<double> v;
    if (ctx_.valueDialog)
      v = ctx_.valueDialog->ReceiveFloat("Hidden function", "Magnification of OutFlowWeight", "", 2, 80, 0);
    w().OutflowWeight = v ? *v : 2;
    return;
  }
  TWizardDialog::keyPressEvent(e);
}

bool TInverseInfo::store(Case& c) {
  const int t = type();
  // Turns the relative path shown in a box into a full path under the case's base directory.
  auto full = [&](QLineEdit* box) { return GetAbsoluteDirectory(c.BaseDir, box->text().toStdString()); };
  // wFront starts from the case, so a hidden front field leaves WFront unchanged.
  double wEnd = 0, wFront = c.WFront, tSlicing = 0, zSlice = 0, wSlice = 0, duration = 0;
  // Every number first: a refused one leaves the case as it was.
  if ((t == 2 || t == 4) && !Edit1->text().isEmpty() && !number(Edit1, wEnd)) return false;
  if (t == 5 && Edit1->isVisibleTo(this) && !number(Edit1, wFront)) return false;
  if (t == 3) {
    if (!number(Edit1, tSlicing) || !number(Edit2, zSlice) || !number(Edit7, wSlice)) return false;
    // With a column depth Z_LB of 5, a slice of 5 is refused and 4.9 passes; without a positive
    // depth only the sign is checked.
    if (zSlice >= c.Z_LB && c.Z_LB > 0)
      return refuse(Edit2,
                    say("MsgSliceThick", "The sliced layer must be thinner than the column."));
    if (zSlice < 0)
      return refuse(Edit2, say("MsgSliceNegative",
                               "The thickness of the sliced layer cannot be negative."));
  }
  if (t == 4) {
    if (!number(Edit2, duration)) return false;
    if (duration <= 0)
      return refuse(Edit2, say("MsgDuration", "The duration must be greater than 0."));
  }

  // Every check has passed; from here the case is written.
  c.Independent = CheckBox1->isChecked() ? 1 : 0;
  if (CheckBox2->isChecked()) {
    c.AddRetData = 1;
    c.FL_Retention = full(Edit6);
  } else {
    c.FL_Retention.clear();
    c.AddRetData = 0;
  }
  // The climatic file is replaced only when a box shows one.
  if ((t == 1 || t == 4) && !Edit4->text().isEmpty()) c.FL_Clmtc_Con = full(Edit4);
  if (t == 2 || t == 4) c.W_end = wEnd;
  if (t == 5 && Edit1->isVisibleTo(this)) c.WFront = wFront;
  // Raises NumObs to the tensiometer count, for example from 1 to 2.
  c.NumObs = std::max(c.NumObs, c.Tensio);
  switch (t) {
    // Two-stage always determines retention independently; outflow in the objective selects
    // IC_type 3, otherwise IC_type 1 with KsatFix set.
    case 1:
      c.Independent = 1;
      c.FL_Outflow = full(Edit3);
      c.FL_Profile = full(Edit5);
      if (CheckBox4->isChecked()) {
        c.UseOutflowForK = 1;
        c.IC_type = 3;
      } else {
        c.UseOutflowForK = 0;
        c.IC_type = 1;
        c.KsatFix = 1;
      }
      break;
    case 2:
      c.FL_Outflow = full(Edit3);
      c.UseOutflowForK = CheckBox4->isChecked() ? 1 : 0;
      // Bottom type 4 when either box is ticked, 5 otherwise.
      c.L_BC_type = CheckBox5->isChecked() || CheckBox4->isChecked() ? 4 : 5;
      break;
    case 3:
      c.T_slicing = tSlicing;
      c.Z_slice = zSlice;
      c.W_slice = wSlice;
      break;
    case 4:
      c.FL_Profile = full(Edit5);
      // Typed in time units, stored in seconds: 2 with T_unit 3600 gives 7200.
      c.Duration_ra = duration * c.T_unit;
      break;
    case 5:
      // Files of unticked options are dropped from the case.
      if (!CheckBox1->isChecked()) c.FL_Front.clear();
      if (!CheckBox4->isChecked()) c.FL_Profile.clear();
      // Remembered, so that the profile chosen shows again next time.
      c.UseProfileForK = CheckBox4->isChecked() ? 1 : 0;
      break;
    default:
      break;
  }
  // A type chosen now brings its retention model with it; a case opened with its type keeps
  // the soil it was made with.
  if (t != openedType_ && ctx_.soil && RequiredRetentionModel(c) != 0)
    ctx_.soil->RF[1] = static_cast<std::int8_t>(RequiredRetentionModel(c));
  return true;
}

// ---------------------------------------------------------------- solute form

TSoluteInverseInfo::TSoluteInverseInfo(DialogContext& ctx, QWidget* parent)
    : TWizardDialog(ctx, 11, parent) {
  setObjectName("SoluteInverseInfo");
  setProperty(help::HelpContextProperty, help::hcInverse);  // F1 opens its page
  section_ = "SoluteInverseInfo";
  setWindowTitle(say("Caption", "Parameters of Solute Transport"));
  Edit1 = FileBox(this, "Edit1");
  Edit2 = FileBox(this, "Edit2");
  Select1 = FileButton(this, "Select1");
  Select2 = FileButton(this, "Select2");
  Edit3 = ValueBox(this, "Edit3");
  Edit4 = ValueBox(this, "Edit4");
  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(say("Label1.Caption", "Name of file which contains relative concentration profile"), this), 0, 0, 1, 3);
  g->addWidget(Edit1, 1, 0, 1, 2);
  g->addWidget(Select1, 1, 2);
  g->addWidget(new QLabel(say("Label2.Caption", "Name of file  which contains water content profile"), this), 2, 0, 1, 3);
  g->addWidget(Edit2, 3, 0, 1, 2);
  g->addWidget(Select2, 3, 2);
  g->addWidget(new QLabel(say("Label3.Caption", "Evaporation rate "), this), 4, 0);
  g->addWidget(Edit3, 4, 1);
  g->addWidget(Label4, 4, 2);
  g->addWidget(new QLabel(say("Label5.Caption", "Initial relative conc."), this), 5, 0);
  g->addWidget(Edit4, 5, 1);
  g->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(g);
  addButtons(layout, true);
  // Texts come from this page's own language section; the file-button hint is taken from the
  // InverseInfo section.
  applyOwnTexts();
  for (QPushButton* b : {Select1, Select2})
    b->setToolTip(ctx.language.text("InverseInfo", "Select.Hint", "Re-select file"));
  ShowParams();
  connect(Select1, &QPushButton::clicked, this, [this] {
    // Choosing a concentration profile marks the case with type 11.
    if (selectFile(w().FL_C_Profile, Edit1)) w().IPET_type = 11;
  });
  connect(Select2, &QPushButton::clicked, this, [this] { selectFile(w().FL_Profile, Edit2); });
  nextButton()->setFocus();
}

// Trims both stored paths in the case and shows the rate as the negative of Q_irg, so a stored
// -0.2 shows as 0.2.
void TSoluteInverseInfo::ShowParams() {
  Case& c = w();
  c.FL_C_Profile = Trimmed(c.FL_C_Profile);
  c.FL_Profile = Trimmed(c.FL_Profile);
  Edit1->setText(relative(c.FL_C_Profile));
  Edit2->setText(relative(c.FL_Profile));
  const std::string unit = TimeUnitLabel(c.T_unit);
  // The unit is cm per case time unit, or cm/h when TimeUnitLabel gives nothing.
  Label4->setText(unit.empty() ? "cm/h" : QString::fromStdString("cm/" + unit));
  Edit3->setText(NumberText(-c.Q_irg));
  Edit4->setText(NumberText(c.C_ini));
}

bool TSoluteInverseInfo::store(Case& c) {
  double rate = 0, conc = 0;
  // Both numbers are checked before the case is touched.
  if (!number(Edit3, rate) || !number(Edit4, conc)) return false;
  // The typed rate is stored with its sign turned, the reverse of ShowParams.
  c.Q_irg = -rate;
  c.IC_type = 4;  // the water-content profile of the file
  c.S_IC_type = 1;
  c.U_BC_type = 1;
  c.SoilName[1] = "IPE";
  c.C_ini = conc;
  c.S_U_BC_type = 1;
  // The sign of QL_top picks the lower solute boundary: type 1 with C_bot 1 and C_irg 0 when
  // negative, otherwise type 3 with C_irg 1 and C_bot 0.
  if (c.QL_top < 0) {
    c.S_L_BC_type = 1;
    c.C_irg = 0;
    c.C_bot = 1;
  } else {
    c.S_L_BC_type = 3;
    c.C_irg = 1;
    c.C_bot = 0;
  }
  return true;
}

}  // namespace tavro
