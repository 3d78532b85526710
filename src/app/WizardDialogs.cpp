#include "app/WizardDialogs.h"

#include <QFileInfo>

#include "app/Prompts.h"
#include "case/MaterialFiles.h"
#include "core/Host.h"
#include "dialogs/AtmosBC.h"
#include "dialogs/GeneralInfo.h"
#include "dialogs/InverseInfo.h"
#include "dialogs/IrrigationInfo.h"
#include "dialogs/Plant.h"
#include "dialogs/PositionInfo.h"
#include "dialogs/SoluteInfo.h"
#include "dialogs/WaterInfo.h"

namespace tavro {

std::unique_ptr<TWizardDialog> DialogPages::Create(int n, DialogContext& ctx, QWidget* parent) {
  switch (n) {
    case wdGeneral: return std::make_unique<TGeneralInfo>(ctx, parent);
    case wdPositions: return std::make_unique<TPositionInfo>(ctx, parent);
    case wdWaterFlow: return std::make_unique<TWaterInfo>(ctx, parent);
    case wdAtmospheric: return std::make_unique<TAtmosBC>(ctx, parent);
    case wdSoluteMovement: return std::make_unique<TSoluteInfo>(ctx, parent);
    case wdInverse:
      if (ctx.c.Water) return std::make_unique<TInverseInfo>(ctx, parent);
      return std::make_unique<TSoluteInverseInfo>(ctx, parent);
    case wdPlant: return std::make_unique<TPlantDialog>(ctx, parent);
    case wdIrrigation: return std::make_unique<TIrrigationInfo>(ctx, parent);
    default: return nullptr;
  }
}

bool DialogPages::has(int n) const {
  return n == wdGeneral || n == wdPositions || n == wdRetention || n == wdWaterFlow ||
         n == wdAtmospheric || n == wdSoluteMovement || n == wdInverse || n == wdPlant || n == wdIrrigation;
}

// Until the soil dialogs are built, the place of the retention dialog only gives each
// layer without a soil one from the soil files, so that a new case can run.
void DialogPages::chooseMissingSoils(DialogContext& ctx) {
  Case& c = ctx.c;
  c.DialogBox = static_cast<std::int8_t>(c.GoAhead ? wdConductivity : wdPositions);
  if (!ctx.materials || !ctx.host) return;
  for (int i = 1; i <= c.NumLayer; ++i) {
    if (!c.SoilName[i].empty()) continue;
    const QString file = ctx.prompts.chooseDataFile(
        parent_, "soil file (*.dat)", QString::fromStdString(c.ExeDir + "/Soils"));
    if (file.isEmpty()) {
      c.DialogBox = -1;
      return;
    }
    // Soils are found by name, beside the case or in the library.
    c.SoilName[i] = QFileInfo(file).completeBaseName().toStdString();
    try {
      ctx.materials->LoadSoil(i, c, *ctx.host);
    } catch (const std::exception& e) {
      c.SoilName[i].clear();
      ctx.prompts.error(parent_, e.what());
      c.DialogBox = -1;
      return;
    }
  }
}

void DialogPages::show(int n, Case& c) {
  DialogContext ctx = context_(c);
  if (n == wdRetention) return chooseMissingSoils(ctx);
  std::unique_ptr<TWizardDialog> d = Create(n, ctx, parent_);
  if (!d) return;
  ctx.prompts.showModal(*d);
}

}  // namespace tavro
