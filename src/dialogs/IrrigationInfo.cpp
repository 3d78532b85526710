/*
 * Builds wizard dialog 13, a column of labelled number boxes with units for water use efficiency,
 * crop price, water price, irrigation start time and irrigation intensity. The constructor fills
 * the boxes from the working case, and store writes them back into the given case.
 */
#include "dialogs/IrrigationInfo.h"
#include "help/HelpContext.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

TIrrigationInfo::TIrrigationInfo(DialogContext& ctx, QWidget* parent)
    : TWizardDialog(ctx, 13, parent) {
  setObjectName("IrrigationInfo");
  setProperty(help::HelpContextProperty, help::hcIrrigation);  // F1 opens its page
  section_ = "IrrigationInfo";
  setWindowTitle(say("Caption", "Optimization of irrigation amount"));
  const Case& c = w();
  auto* grid = new QGridLayout;
  int row = 0;
  // Adds one grid row: a label translated under the key "<name>.Caption", a validated number box
  // showing the case value, and a unit label. It returns the box and the unit label so the
  // intensity row can keep both.
  auto add = [&](const char* name, const QString& label, const QString& unit, double value) {
    auto* e = new QLineEdit(NumberText(value), this);
    e->setObjectName(name);
    SetNumberValidator(e);
    auto* u = new QLabel(unit, this);
    grid->addWidget(new QLabel(say(qPrintable(QString(name) + ".Caption"), label), this), row, 0);
    grid->addWidget(e, row, 1);
    grid->addWidget(u, row, 2);
    ++row;
    return std::make_pair(e, u);
  };
  edWUE = add("edWUE", "Water use efficiency", "", c.WUE).first;
  edPC = add("edPC", "Price of crop", say("UnitCrop", "$ / kg of dry matter"), c.PCrop).first;
  edPW = add("edPW", "Price of water", "$/kg", c.PWater).first;
  edStart = add("edStart", "Irrigation start time", "", c.T_QL_top[1]).first;
  // The intensity unit follows the case's time unit. A label "d" gives "cm/d", and an empty label
  // falls back to "cm/h".
  const std::string unit = TimeUnitLabel(c.T_unit);
  std::tie(edIntensity, lblIntensity) = add(
      "edIntensity", "Irrigation intensity", unit.empty() ? "cm/h" : QString::fromStdString("cm/" + unit),
      c.QL_top);
  lblIntensity->setObjectName("lblIntensity");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  addButtons(layout, true);
  applyOwnTexts();
  nextButton()->setFocus();
}

// The && chain stops at the first box that number() rejects. The boxes before it have already been
// passed to number() with their fields of c.
bool TIrrigationInfo::store(Case& c) {
  return number(edWUE, c.WUE) && number(edPC, c.PCrop) && number(edPW, c.PWater) &&
         number(edStart, c.T_QL_top[1]) && number(edIntensity, c.QL_top);
}

}  // namespace tavro
