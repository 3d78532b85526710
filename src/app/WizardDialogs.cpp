#include "app/WizardDialogs.h"

#include "app/Prompts.h"
#include "dialogs/GeneralInfo.h"
#include "dialogs/PositionInfo.h"
#include "dialogs/WaterInfo.h"

namespace tavro {

std::unique_ptr<TWizardDialog> DialogPages::Create(int n, DialogContext& ctx, QWidget* parent) {
  switch (n) {
    case wdGeneral: return std::make_unique<TGeneralInfo>(ctx, parent);
    case wdPositions: return std::make_unique<TPositionInfo>(ctx, parent);
    case wdWaterFlow: return std::make_unique<TWaterInfo>(ctx, parent);
    default: return nullptr;
  }
}

bool DialogPages::has(int n) const {
  return n == wdGeneral || n == wdPositions || n == wdWaterFlow;
}

void DialogPages::show(int n, Case& c) {
  DialogContext ctx = context_(c);
  std::unique_ptr<TWizardDialog> d = Create(n, ctx, parent_);
  if (!d) return;
  ctx.prompts.showModal(*d);
}

}  // namespace tavro
