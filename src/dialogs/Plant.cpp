/*
 * Builds wizard dialog 12 for plant properties. The left side shows the model equations as
 * marked-up lines, with figure buttons beside them, and the initial cumulative transpiration box.
 * The right side holds one box per plant parameter, and a name row with a load button sits below.
 * boxes_ ties each box to a member pointer of Case, so FormShow, store and bbOpenClick walk the
 * same list. ShowFigure stores the edited values before drawing, and bbOpenClick reads a plant
 * file into a copy of the case and copies back only the boxed fields, GRT and the name.
 */
#include "dialogs/Plant.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/FigureCommands.h"
#include "app/Language.h"
#include "app/Prompts.h"
#include "components/HyperText.h"
#include "help/HelpContext.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/Paths.h"

namespace tavro {

namespace {

const char* const Section = "Plant";

// One line of marked-up text, drawn with THyperText; right-aligned for the box labels.
class HyperLine : public QWidget {
 public:
  // Fixes the screen height and font families of the renderer, so the text measures and draws the
  // same way wherever the widget appears.
  HyperLine(const QString& text, int lang, bool right, QWidget* parent)
      : QWidget(parent), text_(text), right_(right) {
    ht_.Lang = lang;
    ht_.ScreenHeight = 600;  // the same size on every screen, as the equation pictures
    ht_.FontNameR = "DejaVu Serif";
    ht_.FontNameS = "DejaVu Serif";
    ht_.FontNameG = "Noto Sans CJK JP";
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  const QString& text() const { return text_; }
  // The text is measured from the origin, and 3 px of margin on each side adds 6 to both width and
  // height.
  QSize sizeHint() const override {
    const QPoint end = ht_.Measure(font(), text_, 0, 0, 0, this);
    return {end.x() + 6, end.y() + 6};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const int w = ht_.Measure(font(), text_, 0, 0, 0, this).x();
    // Right-aligned text starts at width − w − 3. For example, a 120 px widget with 80 px of text
    // starts drawing at x 37.
    ht_.Write(p, text_, right_ ? width() - w - 3 : 3, 3);
  }

 private:
  QString text_;
  bool right_;
  // Mutable because Measure is called from the const sizeHint.
  mutable THyperText ht_;
};

QLabel* Unit(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

TPlantDialog::TPlantDialog(DialogContext& ctx, QWidget* parent) : TWizardDialog(ctx, 12, parent) {
  setObjectName("Plant");
  setProperty(help::HelpContextProperty, help::hcPlant);  // F1 opens its page
  setWindowTitle(" Parameters of plant properties");
  const int lang = w().Lang;
  const LanguageFile& language = ctx.language;

  // The equations, a figure button beside the function it draws.
  auto* equations = new QGridLayout;
  equations->setVerticalSpacing(2);
  const QStringList lines = {
      "[4][r][i]S[_]root[-][/i] = - [i]β[r]T[_]r[-]α[r][_]w[-]α[r][_]s[-]",
      "[3][r][i]α[/i] = @[1 + ([i][i]h h[_][/i]50[-][^]-1[-] + [i]h[/i][_][i]o[-] [i]h[/i][_][i]o[/i]50[-][^]-1[-])[^][i]p[/i][-]][^]-1[-]",
      "[4]β[r] = ([i]b[/i] + 1)[i]d[_]rt[-][^] -[i]b[/i]-1[-]([i]d[_]rt[-] - [i]z[/i] + [i]z[_]r0[-][/i])[^][i]b[/i]",
      "[3][D]β[r][/i] : normalized root density[K]",
      "[4][i]d[_]rt[-] = [i]a[_]drt[-][/i]@[1 - exp([i]b[_]drt[-] [/i][r]Σ[i][r]T[_]r[-][/i])] + [i]c[_]drt[-]",
      "[3][D][i]d[_]rt[-][/i] : lower boundary of the root zone[K]",
      "[4][i]K[_]c[-] = [i]a[_]kc[-][/i]@[1 - exp([i]b[_]kc[-] [/i][r]Σ[i][r]T[_]r[-][/i])] + [i]c[_]kc[-]",
      "[3][D][i]K[_]c[-][/i] : crop coefficient for transpiration[K]",
      "[4][i]I[/i] = [i]a[_]LAI[-][/i]@[1 - exp([i]b[_]LAI[-] [/i][r]Σ[i][r]T[_]r[-][/i])]",
      "[3][D][i]I[/i] : leaf area index[K]",
  };
  // Each line goes in column 0 of its own row, and the row index equals the list index. The figure
  // buttons below rely on these row numbers.
  for (int i = 0; i < lines.size(); ++i) {
    // The explaining lines (4, 6, 8, 10) are words: the language file may give them.
    QString line = lines[i];
    // The condition picks indices 3, 5, 7 and 9, read under keys "Line4" to "Line10". The odd
    // index 1 is the α equation and stays as written because of i >= 3.
    if (i % 2 == 1 && i >= 3 && language.exists())
      line = language.value(Section, "Line" + QString::number(i + 1));
    equations->addWidget(new HyperLine(line, lang, false, this), i, 0);
  }
  // Puts a button in column 1 of an equation row. Its name serves as the text key, and
  // "<name>.Hint" is kept in the lngHint property so the end of the constructor can translate the
  // tooltip. kind is captured by value for the click handler.
  auto figureButton = [&](const char* name, int row, int kind, const QString& hint) {
    auto* b = new QPushButton(this);
    SetText(b, name, "Figure");
    b->setToolTip(hint);
    b->setProperty("lngHint", QString(name) + ".Hint");
    b->setAutoDefault(false);
    equations->addWidget(b, row, 1);
    connect(b, &QPushButton::clicked, this, [this, kind] { ShowFigure(kind); });
    return b;
  };
  // Rows 1 and 2 are the α and β equations. Rows 4, 6 and 8 are the root depth, crop coefficient
  // and leaf area index lines, and rows 4 and 8 open the same figure kind.
  figureButton("bbRF", 1, fgReduction, "Stress response (reduction) function");
  figureButton("bbRD", 2, fgRootDensity, "Root density distribution");
  figureButton("bbRDvsCumTr", 4, fgRootDepthAndLai, "Root depth and leaf area index");
  figureButton("bbKc", 6, fgCropCoefficient, "Crop coefficient");
  figureButton("bbLAI", 8, fgRootDepthAndLai, "Root depth and leaf area index");

  // The initial cumulative transpiration sits in the last equation line.
  auto* initial = new QHBoxLayout;
  initial->addWidget(new HyperLine(language.exists() ? language.value(Section, "Line11")
                                                     : "[4]initial [/i][r]Σ[i][r]T[_]r[-][/i] =",
                                   lang, false, this));
  auto* edCumTrIni = new QLineEdit(this);
  edCumTrIni->setObjectName("edCumTrIni");
  edCumTrIni->setMinimumWidth(80);
  edCumTrIni->setMaximumWidth(110);
  initial->addWidget(edCumTrIni);
  initial->addWidget(Unit("cm", this));
  initial->addStretch(1);
  // Row 10 is just below the ten equation lines, and it spans both the equation and button
  // columns.
  equations->addLayout(initial, int(lines.size()), 0, 1, 2);
  equations->setColumnStretch(0, 1);

  // The labels with their boxes.
  auto* params = new QGridLayout;
  params->setVerticalSpacing(4);
  // One table drives every parameter box. value points at the Case member the box edits, and field
  // names the parameter in refusal messages.
  struct Row {
    const char* name;
    const char* label;
    double Case::*value;
    const char* field;
    const char* unit;
  };
  const Row rows[] = {
      {"edPm50", "[4][r]ψ[_]m[/i]50[-] =", &Case::PM50, "ψm50", "cm"},
      {"edPm", "[4][i]p[_]m[-] =", &Case::PM_, "pm", ""},
      {"edPo50", "[4]ψ[/i][_][i]o[/i]50[-] =", &Case::PO50, "ψo50", "cm"},
      {"edZr0", "[4][i]z[_]r0[-] =", &Case::ZR0, "zr0", "cm"},
      {"edBrt", "[4][i]b[_]rt[-] =", &Case::BRT, "brt", ""},
      {"edAdrt", "[4][i]a[_]drt[-] =", &Case::ADRT, "adrt", "cm"},
      {"edBdrt", "[4][i]b[_]drt[-] =", &Case::BDRT, "bdrt", "1/cm"},
      {"edCdrt", "[4][i]c[_]drt[-] =", &Case::CDRT, "cdrt", "cm"},
      {"edAkc", "[4][i]a[_]kc[-] =", &Case::AKC, "akc", ""},
      {"edBkc", "[4][i]b[_]kc[-] =", &Case::BKC, "bkc", "1/cm"},
      {"edCkc", "[4][i]c[_]kc[-] =", &Case::CKC, "ckc", ""},
      {"edAi", "[4][i]a[_]LAI[-] =", &Case::ALAI, "aLAI", ""},
      {"edBi", "[4][i]b[_]LAI[-] =", &Case::BLAI, "bLAI", "1/cm"},
  };
  int r = 0;
  for (const Row& row : rows) {
    auto* e = new QLineEdit(this);
    e->setObjectName(row.name);
    e->setMinimumWidth(80);  // "-0.0035" whole
    e->setMaximumWidth(110);
    params->addWidget(new HyperLine(row.label, lang, true, this), r, 0);
    params->addWidget(e, r, 1);
    // Unitless parameters leave column 2 of their row empty.
    if (*row.unit) params->addWidget(Unit(row.unit, this), r, 2);
    boxes_.push_back({e, row.value, QString::fromUtf8(row.field)});
    ++r;
  }
  // Appended last, so the initial cumulative transpiration is shown, stored and loaded like the
  // parameter boxes.
  boxes_.push_back({edCumTrIni, &Case::CumTr_ini, "initial ΣTr"});
  for (const Box& b : boxes_) SetNumberValidator(b.edit);

  auto* top = new QHBoxLayout;
  top->addLayout(equations, 3);
  top->addSpacing(16);
  auto* right = new QVBoxLayout;
  right->addLayout(params);
  right->addStretch(1);
  top->addLayout(right, 2);

  auto* nameRow = new QHBoxLayout;
  auto* lblName = new QLabel(this);
  SetText(lblName, "lblPlantName", "Name of this plant : ");
  edPlantName = new QLineEdit(this);
  edPlantName->setObjectName("edPlantName");
  auto* bbOpen = new QPushButton(this);
  SetText(bbOpen, "bbOpen", "Load...");
  bbOpen->setToolTip("Load properties of other soil");
  bbOpen->setAutoDefault(false);
  nameRow->addWidget(lblName);
  nameRow->addWidget(edPlantName, 1);
  nameRow->addWidget(bbOpen);
  connect(bbOpen, &QPushButton::clicked, this, &TPlantDialog::bbOpenClick);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(nameRow);
  addButtons(layout, true);

  ApplyTexts(this, language, Section);
  if (language.exists()) {
    setWindowTitle(language.value(Section, "Caption"));
    // Only the figure buttons carry lngHint, so only they get translated tooltips here.
    for (QPushButton* b : findChildren<QPushButton*>()) {
      const QString key = b->property("lngHint").toString();
      if (!key.isEmpty()) b->setToolTip(language.message(Section, key));
    }
    // The load button has no lngHint property, so its hint is set on its own.
    bbOpen->setToolTip(language.message(Section, "bbOpen.Hint"));
  }
  // Runs after boxes_ is complete, so every box gets the case value.
  FormShow();
  nextButton()->setFocus();
}

void TPlantDialog::FormShow() {
  const Case& c = w();
  // FormShow writes the same NumberText that store compares against.
  for (const Box& b : boxes_) b.edit->setText(NumberText(c.*b.value));
  edPlantName->setText(QString::fromStdString(c.PlantName));
}

bool TPlantDialog::store(Case& c) {
  for (const Box& b : boxes_) {
    // A box the user did not touch keeps its value as it is.
    if (b.edit->text() == NumberText(c.*b.value)) continue;
    const auto v = ParseNumber(b.edit->text());
    // The first box that does not parse stops store. Boxes earlier in the list have already
    // written into c. The language file's Msg3 is used unless it is empty. Example: text "abc" in
    // the pm box gives 'pm: "abc" is not a number.'
    if (!v) {
      const QString english = "%1: \"%2\" is not a number.";
      const QString text = ctx_.language.exists() ? ctx_.language.message(Section, "Msg3") : english;
      return refuse(b.edit, (text.isEmpty() ? english : text).arg(b.field, b.edit->text()));
    }
    c.*b.value = *v;
  }
  // The name is trimmed. An empty name is accepted, and a non-empty one must pass IsPlainFileName.
  const std::string name = edPlantName->text().trimmed().toStdString();
  if (!name.empty() && !IsPlainFileName(name)) {
    const QString english = "Name of this plant: \"%1\" cannot be a file name.";
    const QString text = ctx_.language.exists() ? ctx_.language.message(Section, "Msg4") : english;
    return refuse(edPlantName, (text.isEmpty() ? english : text).arg(edPlantName->text()));
  }
  c.PlantName = name;
  return true;
}

void TPlantDialog::ShowFigure(int kind) {
  // store writes into the working case itself. A refused box leaves the figure unshown.
  if (!store(w())) return;  // the figure shows the values being edited
  // Without a soil in the context the figure is drawn with a default-constructed soil.
  static const TSoil none;
  const TSoil& soil = ctx_.soil ? *ctx_.soil : none;
  QString error;
  ShowResultFigure(this, w(), soil, ctx_.language, QString::fromStdString(w().IniFileName), kind,
                   1, &error);
  if (!error.isEmpty()) ctx_.prompts.error(this, error);
}

void TPlantDialog::bbOpenClick() {
  // Uses the language file's message for the key unless it is missing or empty, then the English
  // text.
  auto text = [this](const char* key, const QString& english) {
    const QString t = ctx_.language.exists() ? ctx_.language.message(Section, key) : QString();
    return t.isEmpty() ? english : t;
  };
  ctx_.prompts.inform(this, text("Msg1", "Please select file containing plant properties."));
  const QString file = ctx_.prompts.chooseFile(
      this, text("Msg2", "Please double-click the file above."), "plant file (*.dat);;All files (*)",
      QString::fromStdString(w().ExeDir + "/PlantProperties"));
  if (file.isEmpty()) return;  // the plant stays as it was
  // The chosen file itself is read; the plant takes its name and is saved under it.
  Case loaded = w();
  try {
    TPlant::LoadPropertiesFrom(loaded, file.toStdString());
  } catch (const std::exception& e) {
    ctx_.prompts.error(this, QString::fromStdString(e.what()));
    return;
  }
  // The name is the file name without its last extension, so ".../wheat.dat" gives "wheat".
  loaded.PlantName = QFileInfo(file).completeBaseName().toStdString();
  for (const Box& b : boxes_) w().*b.value = loaded.*b.value;
  w().GRT = loaded.GRT;
  w().PlantName = loaded.PlantName;
  // Refreshes the boxes and the name field with the loaded values.
  FormShow();
}

}  // namespace tavro
