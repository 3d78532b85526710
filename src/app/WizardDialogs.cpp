/*
 * Builds the wizard's dialogs on demand and shows them. `has` accepts every number from 1 to
 * WizardDialogCount, so the wizard skips a dialog only because the case does not use it. `show`
 * makes a context for the case, creates a new dialog for each visit and runs it modally through
 * the context's prompts; the dialog is destroyed when `show` returns.
 */
#include "app/WizardDialogs.h"

#include "app/Prompts.h"
#include "case/MaterialFiles.h"
#include "core/Host.h"
#include "dialogs/AtmosBC.h"
#include "dialogs/GeneralInfo.h"
#include "dialogs/InverseInfo.h"
#include "dialogs/IrrigationInfo.h"
#include "dialogs/Plant.h"
#include "dialogs/PositionInfo.h"
#include "dialogs/SoilConductivity.h"
#include "dialogs/SoilGroups.h"
#include "dialogs/SoilRetention.h"
#include "dialogs/SoluteInfo.h"
#include "dialogs/WaterInfo.h"

namespace tavro {

std::unique_ptr<TWizardDialog> DialogPages::Create(int n, DialogContext& ctx, QWidget* parent) {
  switch (n) {
    case wdGeneral: return std::make_unique<TGeneralInfo>(ctx, parent);
    case wdPositions: return std::make_unique<TPositionInfo>(ctx, parent);
    case wdRetention: return std::make_unique<TSoilDialog>(ctx, parent);
    case wdConductivity: return std::make_unique<TKparams>(ctx, parent);
    case wdSoluteParams: return std::make_unique<TSTparams>(ctx, parent);
    case wdThermal: return std::make_unique<TTHCparams>(ctx, parent);
    case wdEnhancement: return std::make_unique<TEnFactor>(ctx, parent);
    case wdWaterFlow: return std::make_unique<TWaterInfo>(ctx, parent);
    case wdAtmospheric: return std::make_unique<TAtmosBC>(ctx, parent);
    case wdSoluteMovement: return std::make_unique<TSoluteInfo>(ctx, parent);
    // Dialog 11 depends on the case: the water-flow inverse dialog when water flow is on,
    // otherwise the solute inverse dialog.
    case wdInverse:
      if (ctx.c.Water) return std::make_unique<TInverseInfo>(ctx, parent);
      return std::make_unique<TSoluteInverseInfo>(ctx, parent);
    case wdPlant: return std::make_unique<TPlantDialog>(ctx, parent);
    case wdIrrigation: return std::make_unique<TIrrigationInfo>(ctx, parent);
    default: return nullptr;
  }
}

bool DialogPages::has(int n) const { return n >= wdGeneral && n <= WizardDialogCount; }

void DialogPages::show(int n, Case& c) {
  DialogContext ctx = context_(c);
  std::unique_ptr<TWizardDialog> d = Create(n, ctx, parent_);
  // Create gives null outside 1..13, and show then returns without changing DialogBox or GoAhead.
  if (!d) return;
  ctx.prompts.showModal(*d);
}

}  // namespace tavro
