/*
 * Provides the base of the soil parameter pages. The constructor copies the shared soil into an
 * owned TSoil and takes the case's settings and soil names. A page then builds itself with
 * addLayerRow, addEquation, box, place and heading, and optionally addStatusBar, before calling
 * showLayer and applyLanguage. Boxes are placed by pixel on an equation view, by column and row
 * measured from its labels. Each box keeps the text it was given in a "shown" property, so take
 * parses and validates only edited boxes. store reads the page, asks for soils that layers still
 * lack, and copies names and parameters back to the case and the shared soil.
 */
#include "dialogs/SoilParams.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/FigureCommands.h"
#include "app/Language.h"
#include "app/Prompts.h"
#include "figures/FigureMakers.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

namespace {

// Row r of a box is centred RowPitch * r pixels below the equation view's first label line.
constexpr int RowPitch = 33;  // px, as the equation view writes its labels
constexpr int BoxWidth = 150;  // room for 17 significant digits
constexpr int ColumnGap = 10;

// Texts of section "SoilLayer": what every soil dialog says.
const QStringList LayerMessages = {
    "Please select file which holds properties of the soil",
    "The soil file could not be read.\n%1",
    "Layer %1 has no soil yet. Please select file which holds properties of the soil.",
    "Initial values of parameters to be estimated",
    "Result of Inverse Parameter Estimation",
    "%1: \"%2\" is not a number.",
    "%1 must be larger than 0.",
    "%1 must be larger than 1 (m = 1 - 1/n).",
    "%1 cannot be negative.",
    "%1 must be larger than 0 and at most 1.",
    "The soil name must be a file name without a folder.",
    "Soil layer :",
    "%1 must be between 0 and 1.",
    "Please double-click the file above.",
};

}  // namespace

// texts[i] takes key "Msg" + (i + 1). A missing or empty key, or no language file at all, keeps
// the English text.
QStringList SoilDialogMessages(const LanguageFile& language, const QString& section,
                               const QStringList& english) {
  QStringList texts = english;
  if (!language.exists()) return texts;
  for (int i = 0; i < texts.size(); ++i) {
    const QString t = language.message(section, "Msg" + QString::number(i + 1));
    if (!t.isEmpty()) texts[i] = t;
  }
  return texts;
}

TSoilParamsDialog::TSoilParamsDialog(DialogContext& ctx, int number, const QString& section,
                                     QWidget* parent)
    : TWizardDialog(ctx, number, parent), soil_(std::make_unique<TSoil>()), section_(section) {
  setObjectName(section);
  // Without a shared soil, the page starts from a default TSoil.
  if (ctx.soil) *soil_ = *ctx.soil;
  soil_->TakeCaseSettings(w());
  // The case names the soils; the soil object follows it.
  for (int i = 1; i <= MaxLayer; ++i) soil_->SoilName[i] = w().SoilName[i];
  messages_ = SoilDialogMessages(ctx.language, "SoilLayer", LayerMessages);
}

TSoilParamsDialog::~TSoilParamsDialog() = default;

// 1-based, matching the Msg keys. Any out-of-range n gives an empty string, for example 15 with
// the 14 texts above.
QString TSoilParamsDialog::msg(int n) const {
  return n >= 1 && n <= messages_.size() ? messages_[n - 1] : QString();
}

void TSoilParamsDialog::addLayerRow(QGridLayout* grid) {
  lblLayer = new QLabel(this);
  lblLayer->setObjectName("lblLayer");
  lblLayer->setText(msg(12));
  seLayer = new QSpinBox(this);
  seLayer->setObjectName("seLayer");
  // The range is at least 1..1, even when the case has no layers.
  seLayer->setRange(1, std::max<int>(1, w().NumLayer));
  seLayer->setValue(1);
  grid->addWidget(lblLayer, 0, 0);
  grid->addWidget(seLayer, 0, 1, Qt::AlignLeft);
  const bool several = w().NumLayer > 1;
  lblLayer->setVisible(several);
  seLayer->setVisible(several);
  // Connected after setValue(1), so the first value does not call layerChanged.
  connect(seLayer, &QSpinBox::valueChanged, this, &TSoilParamsDialog::layerChanged);
}

TEquationView* TSoilParamsDialog::addEquation(QVBoxLayout* layout) {
  equation_ = new TEquationView(this);
  equation_->Lang = w().Lang;
  // 22 px is left for the row of column headings. Pages without headings set it to 0.
  equation_->setHeadingRoom(22);
  layout->addWidget(equation_);
  return equation_;
}

QLineEdit* TSoilParamsDialog::box(const char* name) {
  // The box becomes a child of the current equation view, so addEquation must be called first.
  auto* e = new QLineEdit(equation_);
  e->setObjectName(name);
  e->resize(BoxWidth, e->sizeHint().height());
  return e;
}

void TSoilParamsDialog::place(QWidget* w, int column, int row) {
  // Placing a widget again only updates its column and row, so placed_ never holds duplicates.
  for (Placed& p : placed_)
    if (p.widget == w) {
      p.column = column;
      p.row = row;
      move(p);
      return;
    }
  // Records the view current at this call, so a later addEquation does not move the widget to
  // another view.
  placed_.push_back({w, equation_, column, row});
  move(placed_.back());
}

void TSoilParamsDialog::move(const Placed& p) {
  // For example, labelRight 100 and column 2 give x = 100 + 6 + 2 * 160 = 426.
  const int x = p.view->labelRight() + 6 + p.column * (BoxWidth + ColumnGap);
  // Row -1 is a heading: it goes 30 px above the first label line and 4 px right.
  if (p.row < 0) {
    p.widget->move(x + 4, p.view->labelTop() - 30);
    return;
  }
  const int h = p.widget->sizeHint().height();
  // For example, row 1 with a box 22 px high puts its top at labelTop + 33 - 11 + 7 = labelTop +
  // 29.
  p.widget->move(x, p.view->labelTop() + p.row * RowPitch - h / 2 + 7);
}

void TSoilParamsDialog::relayout() {
  QList<TEquationView*> views;
  for (const Placed& p : placed_) {
    move(p);
    if (!views.contains(p.view)) views << p.view;
  }
  for (TEquationView* v : views) {
    QSize need = v->sizeHint();
    for (const Placed& p : placed_)
      if (p.view == v && p.widget->isVisibleTo(this)) {
        need = need.expandedTo(QSize(p.widget->x() + p.widget->width() + 8,
                                     p.widget->y() + p.widget->height() + 8));
      }
    v->setMinimumSize(need);
  }
}

QLabel* TSoilParamsDialog::heading(const char* name, const QString& english, int column) {
  auto* l = new QLabel(equation_);
  SetText(l, name, english);
  l->resize(BoxWidth, l->sizeHint().height());
  place(l, column, -1);
  return l;
}

// asChanged clears "shown", so changed() reports the box as edited and the next take stores it.
void TSoilParamsDialog::put(QLineEdit* e, double v, const char* picture, bool asChanged) {
  QString text = NumberText(v);
  if (picture) {
    // A picture is kept only where it loses nothing (0.######: α = 1e-7 is not 0).
    const QString pictured = QString::fromStdString(FormatFloat(picture, v));
    // A picture is kept only when its text parses back to exactly v.
    if (ParseNumber(pictured) == v) text = pictured;
  }
  e->setText(text);
  e->setCursorPosition(0);
  e->setProperty("shown", asChanged ? QVariant() : QVariant(text));
}

void TSoilParamsDialog::showBinds(const std::vector<Bind>& binds) {
  for (const Bind& b : binds) put(b.edit, *b.value, b.picture);
}

void TSoilParamsDialog::putText(QLineEdit* e, const QString& text) {
  e->setText(text);
  e->setCursorPosition(0);
  e->setProperty("shown", text);
}

bool TSoilParamsDialog::changed(const QLineEdit* e) const {
  const QVariant shown = e->property("shown");
  // A box with no "shown" text, set by putText or put, always counts as edited.
  return !shown.isValid() || shown.toString() != e->text();
}

std::optional<double> TSoilParamsDialog::changedNumber(QLineEdit* e, bool& ok) {
  ok = true;
  // An unchanged box gives nullopt with ok still true. Callers tell this apart from a parse
  // failure by ok.
  if (!changed(e)) return std::nullopt;
  const auto v = ParseNumber(e->text());
  if (!v) {
    // ok takes refuse's return value, which callers pass on as the result of the read.
    ok = refuse(e, msg(6).arg(e->property("field").toString(), e->text()));
    return std::nullopt;
  }
  return v;
}

bool TSoilParamsDialog::take(const std::vector<Bind>& binds, int* changedOut) {
  int n = 0;
  for (const Bind& b : binds) {
    // Boxes the user cannot edit (hidden, or disabled by a rule) are not read.
    if (!b.edit || !b.edit->isEnabled() || !b.edit->isVisibleTo(this)) continue;
    b.edit->setProperty("field", b.name);
    bool ok = true;
    const auto v = changedNumber(b.edit, ok);
    if (!ok) return false;
    // An unchanged box leaves its field as it is and is not counted.
    if (!v) continue;
    const double x = *v;
    switch (b.rule) {
      case Rule::Any: break;
      case Rule::Positive:
        // Each test is written negated, so NaN fails every rule.
        if (!(x > 0)) return refuse(b.edit, msg(7).arg(b.name));
        break;
      case Rule::AboveOne:
        if (!(x > 1)) return refuse(b.edit, msg(8).arg(b.name));
        break;
      case Rule::NonNegative:
        if (!(x >= 0)) return refuse(b.edit, msg(9).arg(b.name));
        break;
      case Rule::Fraction:
        if (!(x > 0 && x <= 1)) return refuse(b.edit, msg(10).arg(b.name));
        break;
      case Rule::Weight:
        if (!(x >= 0 && x <= 1)) return refuse(b.edit, msg(13).arg(b.name));
        break;
    }
    *b.value = x;
    ++n;
  }
  // Written only when every box is accepted. After a refusal, *changedOut keeps its old value.
  if (changedOut) *changedOut = n;
  return true;
}

void TSoilParamsDialog::addStatusBar(QBoxLayout* layout) {
  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar1");
  status_->setSizeGripEnabled(false);
  status_->hide();
  layout->addWidget(status_);
}

void TSoilParamsDialog::setStatus(const QString& text) {
  if (!status_) return;
  status_->showMessage(text);
  // An empty message hides the bar again.
  status_->setVisible(!text.isEmpty());
}

void TSoilParamsDialog::applyLanguage() {
  ApplyTexts(this, ctx_.language, section_);
  if (!ctx_.language.exists()) return;
  // The window title comes from key section + ".Caption" when the language file has it.
  const QString title = ctx_.language.value(section_, section_ + ".Caption");
  if (!title.isEmpty()) setWindowTitle(title);
}

void TSoilParamsDialog::chooseModel(QComboBox* list, std::int8_t& code, int index) {
  // A refused read puts the list back on the stored model without signalling, so code is left as
  // it was.
  if (!readBoxes()) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(code - 1);
    return;
  }
  // Codes are 1-based, while list rows are 0-based.
  code = static_cast<std::int8_t>(index + 1);
  showLayer();
}

void TSoilParamsDialog::setLayer(int j) { seLayer->setValue(j); }

void TSoilParamsDialog::layerChanged(int value) {
  const int to = std::max(1, value);
  if (to == J) return;
  // Before AllowModified is set, a layer change does not read or validate the boxes.
  if (AllowModified && !readBoxes()) {
    const QSignalBlocker quiet(seLayer);
    // The spin box is put back on the layer whose boxes could not be read. The blocker stops this
    // from re-entering.
    seLayer->setValue(J);
    return;
  }
  J = to;
  // A layer other than 1 whose Wsat is below 0.1 is filled from its soil file, or from a soil the
  // user chooses, before it is shown.
  if (J > 1 && soil_->Wsat[J] < 0.1) fillLayer(J);
  showLayer();
}

void TSoilParamsDialog::fillLayer(int j) {
  // A layer without a soil name goes straight to choosing a file.
  if (soil_->SoilName[j].empty()) {
    chooseSoil(j);
    return;
  }
  try {
    // LoadProperties calls this when it needs a file. Cancelling the file dialog gives nullopt.
    soil_->LoadProperties(j, [this]() -> std::optional<std::filesystem::path> {
      ctx_.prompts.inform(this, msg(1));
      const QString file = chooseSoilFile();
      if (file.isEmpty()) return std::nullopt;
      return std::filesystem::path(file.toStdString());
    });
    // The case takes the name the soil object ends with after loading.
    w().SoilName[j] = soil_->SoilName[j];
  } catch (const std::exception& e) {
    ctx_.prompts.error(this, msg(2).arg(QString::fromStdString(e.what())));
  }
}

QString TSoilParamsDialog::chooseSoilFile() {
  return ctx_.prompts.chooseFile(this, msg(14), "text file (*.dat)",
                                 QString::fromStdString(w().ExeDir + "/Soils"));
}

bool TSoilParamsDialog::chooseSoil(int j) {
  const QString file = chooseSoilFile();
  // A cancelled choice returns false without an error message.
  return !file.isEmpty() && readSoil(j, file);
}

bool TSoilParamsDialog::readSoil(int j, const QString& file) {
  try {
    // The case settings are taken again before loading, so a file read late uses the current case
    // values.
    soil_->TakeCaseSettings(w());
    soil_->LoadPropertiesFrom(j, file.toStdString());
  } catch (const std::exception& e) {
    ctx_.prompts.error(this, msg(2).arg(QString::fromStdString(e.what())));
    return false;
  }
  // The chosen file's own name: the case and its saved copy go by it from now on.
  soil_->SoilName[j] = QFileInfo(file).completeBaseName().toStdString();
  w().SoilName[j] = soil_->SoilName[j];
  return true;
}

void TSoilParamsDialog::showCurveFigure(const std::function<MadeFigure()>& make,
                                        const std::string& suffix) {
  QString error;
  try {
    MadeFigure figure = make();
    // The figure is named after the case name plus the suffix, for example "_K_Curve".
    ShowFigure(this, figure, w().CaseName + suffix, w().Lang,
               QString::fromStdString(w().IniFileName), &error);
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
  }
  if (!error.isEmpty()) ctx_.prompts.error(this, error);
}

void TSoilParamsDialog::showResultFigure(int figure) {
  QString error;
  ShowResultFigure(this, w(), *soil_, ctx_.language, QString::fromStdString(w().IniFileName),
                   figure, J, &error);
  if (!error.isEmpty()) ctx_.prompts.error(this, error);
}

bool TSoilParamsDialog::store(Case& work) {
  if (!readBoxes()) return false;
  // A layer that has no soil yet (one added in the position dialog) gets one before the
  // case goes on; leaving the wizard with the window's close button does not ask.
  if (RequireSoils && pressed() != Action::Close) {
    // The loop stops at MaxLayer even when the case reports more layers.
    for (int i = 1; i <= std::min<int>(w().NumLayer, MaxLayer); ++i) {
      if (!soil_->SoilName[i].empty()) continue;
      ctx_.prompts.inform(this, msg(3).arg(i));
      if (!chooseSoil(i)) return false;  // told above; the dialog stays open
      // The page is refreshed only when the layer just filled is the one on screen.
      if (i == J) showLayer();
    }
  }
  storeCase(work);
  // Every layer's name is copied, including names beyond NumLayer.
  for (int i = 1; i <= MaxLayer; ++i) work.SoilName[i] = soil_->SoilName[i];
  if (ctx_.soil) {
    // Assignment goes through the SoilLayerParameters base, so only that part of the shared soil
    // is overwritten.
    static_cast<SoilLayerParameters&>(*ctx_.soil) = *soil_;
    ctx_.soil->Prepared.fill(false);  // tables of the old parameters must not be used
  }
  return true;
}

}  // namespace tavro
