// The wizard: the input dialogs of a case, visited in order. Each dialog sets DialogBox to
// the next dialog (0: leave and run; outside 0..13: leave without running) and GoAhead to
// the direction; a dialog that the case does not use is skipped in that direction.
#pragma once

#include <functional>

#include "case/Case.h"

namespace tavro {

enum WizardDialog : int {
  wdGeneral = 1,
  wdPositions,
  wdRetention,
  wdConductivity,
  wdSoluteParams,
  wdThermal,
  wdEnhancement,
  wdWaterFlow,
  wdAtmospheric,
  wdSoluteMovement,
  wdInverse,
  wdPlant,
  wdIrrigation
};
constexpr int WizardDialogCount = 13;

// Whether the case uses dialog n.
bool WizardShows(int n, const Case& c);
// Where a dialog the case does not use moves on to, in the direction c.GoAhead.
int WizardSkip(int n, const Case& c);
// Targets of the dialogs' Next and Back buttons (Back of the general dialog: -1, none).
int WizardNext(int n, const Case& c);
int WizardBack(int n, const Case& c);

// The retention model that layer 1 must have for the case's estimation: 2 (bimodal) for
// evaporation with tensiometers and for infiltration, 0 when any model serves. Dialogs live
// for one visit each, so the rule is read from the case by whichever dialog needs it.
int RequiredRetentionModel(const Case& c);

// The dialogs themselves. They are built one topic at a time; until a dialog exists the
// wizard passes over it in the current direction, as its Next or Back button would.
class WizardPages {
 public:
  virtual ~WizardPages() = default;
  virtual bool has(int n) const = 0;
  // Shows dialog n modally; it leaves c.DialogBox and c.GoAhead as its buttons say.
  virtual void show(int n, Case& c) = 0;
};

class NoWizardPages : public WizardPages {
 public:
  bool has(int) const override { return false; }
  void show(int, Case&) override {}
};

// Runs the wizard from c.DialogBox. `shown` is called after each dialog that was shown.
// Returns true when it ended with DialogBox = 0 (run), false when it was left.
bool RunWizard(Case& c, WizardPages& pages, const std::function<void(int)>& shown = {});

}  // namespace tavro
