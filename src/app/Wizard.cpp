/*
 * Decides which wizard dialog follows which for a case. RunWizard loops on c.DialogBox until it
 * becomes 0. A page that WizardShows rules out for this case is passed through WizardSkip's fixed
 * targets. A page with no built dialog moves on in the direction of c.GoAhead. A built page is
 * shown, and the loop then continues with whatever number the page leaves in c.DialogBox.
 */
#include "app/Wizard.h"

namespace tavro {

bool WizardShows(int n, const Case& c) {
  switch (n) {
    case wdGeneral:
    case wdPositions:
    case wdIrrigation:
      return true;
    case wdRetention:
    case wdConductivity:
    case wdWaterFlow:
      return c.Water;
    case wdSoluteParams:
      // Hidden when water flow is off and Mode is 1.
      return c.Solute && !(!c.Water && c.Mode == 1);
    case wdThermal:
    case wdEnhancement:
      return c.Heat;
    case wdAtmospheric:
      // Needs water flow, and is hidden in Mode 2 when IPET_type is 2.
      return c.Water && !(c.Mode == 2 && c.IPET_type == 2);
    case wdSoluteMovement:
      return c.Solute;
    case wdInverse:
      return c.Mode == 2;
    case wdPlant:
      return c.Water && c.ABC_type >= 4;
    default:
      return false;
  }
}

int RequiredRetentionModel(const Case& c) {
  // Gives 2 when Mode is 2 and IPET_type is 4 or 5, otherwise 0.
  return c.Mode == 2 && (c.IPET_type == 4 || c.IPET_type == 5) ? 2 : 0;
}

int WizardSkip(int n, const Case& c) {
  // A hidden page gets a fixed target by direction. For example, a hidden solute-movement page
  // goes to wdInverse going forward and to wdAtmospheric going back; 0 ends the wizard.
  const bool next = c.GoAhead;
  switch (n) {
    case wdRetention:
      return wdSoluteParams;
    case wdConductivity:
      return wdGeneral;
    case wdSoluteParams:
      return next ? wdThermal : wdConductivity;
    case wdThermal:
      return wdWaterFlow;
    case wdEnhancement:
      return wdSoluteParams;
    case wdWaterFlow:
      return wdSoluteMovement;
    case wdAtmospheric:
      return c.Water ? 0 : wdEnhancement;  // multistep outflow runs
    case wdSoluteMovement:
      return next ? wdInverse : wdAtmospheric;
    case wdInverse:
      return next ? wdPlant : wdSoluteMovement;
    case wdPlant:
      return 0;
    default:
      return next ? WizardNext(n, c) : WizardBack(n, c);
  }
}

int WizardNext(int n, const Case& c) {
  switch (n) {
    case wdGeneral:
      // In Mode 2 the order is General, Inverse, Positions; WizardBack mirrors this from
      // wdPositions.
      return c.Mode == 2 ? wdInverse : wdPositions;
    case wdSoluteMovement:
      return wdPlant;
    case wdInverse:
      return wdPositions;
    case wdPlant:
      // The irrigation page follows the plant page only in Mode 3; otherwise the wizard ends.
      return c.Mode == 3 ? wdIrrigation : 0;
    case wdIrrigation:
      return 0;
    default:
      return n + 1;
  }
}

int WizardBack(int n, const Case& c) {
  switch (n) {
    case wdGeneral:
      // There is nothing before the first page; RunWizard turns forward on seeing -1.
      return -1;
    case wdPositions:
      return c.Mode == 2 ? wdInverse : wdGeneral;
    case wdInverse:
      return wdGeneral;
    case wdPlant:
      return wdSoluteMovement;
    default:
      return n - 1;
  }
}

bool RunWizard(Case& c, WizardPages& pages, const std::function<void(int)>& shown) {
  // Unbuilt dialogs only ever move on, but a loop bound keeps a faulty dialog from
  // trapping the program.
  for (int steps = 0; c.DialogBox != 0; ++steps) {
    const int n = c.DialogBox;
    // A number out of range, or more than 1000 steps, ends the wizard with false and leaves
    // c.DialogBox at that value.
    if (n < 1 || n > WizardDialogCount || steps > 1000) return false;
    if (!WizardShows(n, c)) {
      c.DialogBox = static_cast<std::int8_t>(WizardSkip(n, c));
    } else if (!pages.has(n)) {
      int to = c.GoAhead ? WizardNext(n, c) : WizardBack(n, c);
      if (to < 0) {  // nothing before the first dialog: turn forward
        c.GoAhead = true;
        to = WizardNext(n, c);
      }
      c.DialogBox = static_cast<std::int8_t>(to);
    } else {
      pages.show(n, c);
      // Later moves after the general page are forward, because that page has no Back button.
      if (n == wdGeneral) c.GoAhead = true;  // it has no Back button
      if (shown) shown(n);
    }
  }
  return true;
}

}  // namespace tavro
