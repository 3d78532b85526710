/*
 * Builds wizard pages 5, 6 and 7 on TSoilParamsDialog. On each page, number boxes are placed over
 * an equation view and bound to the current layer's soil fields by Bind lists. showLayer rebuilds
 * those lists for layer J and writes the values. readBoxes uses take to validate and store only
 * the boxes the user edited, then shows the stored values again so that the boxes and their
 * "shown" texts agree. The heat page has two equation views, and its albedo fields always belong
 * to layer 1.
 */
#include "dialogs/SoilGroups.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/FigureCommands.h"
#include "app/Language.h"
#include "app/Prompts.h"
#include "figures/FigureMakers.h"
#include "help/HelpContext.h"
#include "materials/Soil.h"

namespace tavro {

namespace {

// autoDefault off, so Enter in a number box does not run a figure.
QPushButton* ToolButton(QWidget* parent, const char* name, const QString& english) {
  auto* b = new QPushButton(parent);
  SetText(b, name, english);
  b->setAutoDefault(false);
  return b;
}

// Column 2 takes the spare width, keeping the layer label and spin box at the left.
QGridLayout* LayerGrid(QVBoxLayout* top) {
  auto* grid = new QGridLayout;
  grid->setColumnStretch(2, 1);
  top->addLayout(grid);
  return grid;
}

}  // namespace

// ---------------------------------------------------------------- solute transport

TSTparams::TSTparams(DialogContext& ctx, QWidget* parent)
    : TSoilParamsDialog(ctx, 5, "STparams", parent) {
  setProperty(help::HelpContextProperty, help::hcSoluteParameters);
  setWindowTitle("Parameters of Solute Transport");
  auto* top = new QVBoxLayout(this);
  addLayerRow(LayerGrid(top));
  // addEquation returns equation_, so the equation is set on the view that box() and place() use
  // next.
  addEquation(top)->setEquation(PropertyEquation::Solute);
  equation_->setHeadingRoom(0);
  // Entry 0 is unused, so Edit[i] matches the object name "Edit" + i used by the language file.
  static const char* names[] = {"", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
  for (int i = 1; i <= 5; ++i) {
    Edit[i] = box(names[i]);
    place(Edit[i], 0, i - 1);
  }
  auto* unit = new QLabel("cm", equation_);
  unit->setObjectName("lblDispersivityUnit");
  // Column 1, row 0 is beside the dispersivity box.
  place(unit, 1, 0);
  addStatusBar(top);
  addButtons(top, true);
  showLayer();
  applyLanguage();
  AllowModified = true;
}

void TSTparams::SetShowMode(int mode) {
  ShowMode = mode;
  // Mode 1 is a read-only result view: moving through the wizard is hidden, and Execute only
  // closes it.
  backButton()->setVisible(mode != 1);
  nextButton()->setVisible(mode != 1);
  executeButton()->setText(mode == 1 ? "&OK" : "&Execute");
  // The result of an estimation, shown for reading.
  for (int i = 1; i <= 5; ++i) Edit[i]->setEnabled(mode != 1);
  setStatus(mode == 1 ? msg(5) : QString());
}

void TSTparams::showLayer() {
  TSoil& s = *soil_;
  const int j = J;
  // "0.000" is shown only when its text parses back to the same value. Otherwise put falls back to
  // NumberText.
  binds_ = {{Edit[1], &s.Dispersivity[j], "λ", Rule::Any, "0.000"},
            {Edit[2], &s.A_Tau[j], "a_s"},
            {Edit[3], &s.B_Tau[j], "b_s"},
            {Edit[4], &s.C_Tau[j], "c_s"},
            {Edit[5], &s.D_Tau[j], "d_s"}};
  showBinds(binds_);
  relayout();
}

bool TSTparams::readBoxes() {
  if (ShowMode == 1) return true;  // nothing could be edited
  if (!take(binds_)) return false;
  // Re-showing replaces what was typed (for example "1e-1") with the stored value's text, and
  // resets "shown" so the next read sees no change.
  showBinds(binds_);  // what was read is what the boxes show
  return true;
}

// ---------------------------------------------------------------- heat

TTHCparams::TTHCparams(DialogContext& ctx, QWidget* parent)
    : TSoilParamsDialog(ctx, 6, "THCparams", parent) {
  setProperty(help::HelpContextProperty, help::hcThermal);
  setWindowTitle(" Parameters of Heat Movement");
  auto* top = new QVBoxLayout(this);
  addLayerRow(LayerGrid(top));
  static const char* names[] = {"",      "Edit1", "Edit2", "Edit3", "Edit4", "Edit5",
                                "Edit6", "Edit7", "Edit8", "Edit9", "Edit10"};

  // Order matters here. addEquation replaces equation_, so the boxes created before the albedo
  // view goes on the thermal view, and those created after it go on the albedo view.
  auto* g1 = new QGroupBox(this);
  SetText(g1, "GroupBox1", " Thermal Conductivity ");
  auto* l1 = new QVBoxLayout(g1);
  thermal_ = addEquation(l1);
  thermal_->setEquation(PropertyEquation::Thermal);
  thermal_->setHeadingRoom(0);
  for (int i = 1; i <= 5; ++i) {
    Edit[i] = box(names[i]);
    place(Edit[i], 0, i - 1);
  }
  auto* f1 = ToolButton(g1, "btnThermalFigure", "Show figure");
  l1->addWidget(f1, 0, Qt::AlignRight);
  top->addWidget(g1);

  GroupBox2 = new QGroupBox(this);
  SetText(GroupBox2, "GroupBox2", " Albedo ");
  auto* l2 = new QVBoxLayout(GroupBox2);
  albedo_ = addEquation(l2);
  albedo_->setEquation(PropertyEquation::Albedo);
  albedo_->setHeadingRoom(0);
  for (int i = 6; i <= 10; ++i) {
    Edit[i] = box(names[i]);
    place(Edit[i], 0, i - 6);
  }
  auto* cm = new QLabel("cm", albedo_);
  cm->setObjectName("lblThicknessUnit");
  // Column 1, row 4 is beside Edit10, the albedo thickness.
  place(cm, 1, 4);
  auto* f2 = ToolButton(GroupBox2, "btnAlbedoFigure", "Show figure");
  l2->addWidget(f2, 0, Qt::AlignRight);
  top->addWidget(GroupBox2);
  connect(f1, &QPushButton::clicked, this, &TTHCparams::ShowThermalFigure);
  connect(f2, &QPushButton::clicked, this, &TTHCparams::ShowAlbedoFigure);

  addButtons(top, true);
  showLayer();
  applyLanguage();
  AllowModified = true;
}

void TTHCparams::showLayer() {
  TSoil& s = *soil_;
  const int j = J;
  binds_ = {{Edit[1], &s.Akh[j], "a_h"},
            {Edit[2], &s.Bkh[j], "b_h"},
            {Edit[3], &s.Ckh[j], "c_h"},
            {Edit[4], &s.Dkh[j], "d_h"},
            {Edit[5], &s.Ekh[j], "e_h"}};
  // The albedo is a property of the surface: layer 1's, whatever layer is shown.
  albedoBinds_ = {{Edit[6], &s.AlbedoMax[1], "α_max"},
                  {Edit[7], &s.AlbedoMin[1], "α_min"},
                  {Edit[8], &s.Aal[1], "a_al"},
                  {Edit[9], &s.Bal[1], "b_al"},
                  {Edit[10], &s.ThickAlb[1], "l", Rule::NonNegative}};
  // Both lists are written even for layers other than 1. The albedo boxes then show layer 1's
  // values inside a hidden group.
  showBinds(binds_);
  showBinds(albedoBinds_);
  // On other layers the group is hidden, and take skips its boxes.
  GroupBox2->setVisible(j == 1);
  relayout();
  // The dialog's size follows the albedo group appearing and disappearing.
  adjustSize();
}

bool TTHCparams::readBoxes() {
  // The albedo fields are read only after the thermal ones are accepted. A refusal stops the read
  // at the first bad box.
  if (!take(binds_) || !take(albedoBinds_)) return false;
  showBinds(binds_);
  showBinds(albedoBinds_);
  return true;
}

void TTHCparams::ShowThermalFigure() {
  // The figure is drawn for the current layer, and only after every edit is accepted.
  if (readBoxes()) showResultFigure(4);
}

void TTHCparams::ShowAlbedoFigure() {
  if (readBoxes()) showResultFigure(5);
}

// ---------------------------------------------------------------- enhancement factor

TEnFactor::TEnFactor(DialogContext& ctx, QWidget* parent)
    : TSoilParamsDialog(ctx, 7, "EnFactor", parent) {
  setProperty(help::HelpContextProperty, help::hcEnhancement);
  setWindowTitle(" Parameters of Heat and Water Vapor Movement");
  auto* top = new QVBoxLayout(this);
  addLayerRow(LayerGrid(top));
  addEquation(top)->setEquation(PropertyEquation::Enhancement);
  equation_->setHeadingRoom(0);
  static const char* names[] = {"", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
  for (int i = 1; i <= 5; ++i) {
    Edit[i] = box(names[i]);
    place(Edit[i], 0, i - 1);
  }
  Edit[4]->setEnabled(false);  // d_e is 1: the factor is 1 in dry soil
  auto* tools = new QHBoxLayout;
  auto* fig = ToolButton(this, "btnFigure", "Show figure");
  tools->addWidget(fig);
  tools->addStretch(1);
  top->addLayout(tools);
  connect(fig, &QPushButton::clicked, this, &TEnFactor::ShowFigure);
  addButtons(top, true);
  showLayer();
  applyLanguage();
  AllowModified = true;
}

void TEnFactor::showLayer() {
  TSoil& s = *soil_;
  const int j = J;
  // d_e stays out of the list, so take never reads it. Edit[4] is disabled as well.
  binds_ = {{Edit[1], &s.Aen[j], "a_e"},
            {Edit[2], &s.Ben[j], "b_e"},
            {Edit[3], &s.Cen[j], "c_e"},
            {Edit[5], &s.Een[j], "e_e"}};
  showBinds(binds_);
  // Shown with put directly, because it is not a bound field.
  put(Edit[4], s.Den[j]);
  relayout();
}

bool TEnFactor::readBoxes() {
  int changed = 0;
  if (!take(binds_, &changed)) return false;
  // changed counts the boxes whose new value was stored. Any accepted edit writes d_e = 1 for this
  // layer.
  if (changed > 0) soil_->Den[J] = 1;  // the entry rule of the factor
  showBinds(binds_);
  // Shows d_e again, since readBoxes may have just set it.
  put(Edit[4], soil_->Den[J]);
  return true;
}

void TEnFactor::ShowFigure() {
  if (!readBoxes()) return;
  showCurveFigure([&] { return EnhancementCurveFigure(w(), *soil_, J, ReadViewerTexts(ctx_.language)); },
                  "_En_Curve");
}

}  // namespace tavro
