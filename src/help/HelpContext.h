// Help context numbers. A window or control names its page by the dynamic property
// "helpContext" (an int); F1 looks it up in the help folder's "HelpContextID.txt".
#pragma once

namespace tavro::help {

enum HelpContext : int {
  hcNone = 0,  // no page of its own: the introduction
  hcValueEntry = 1,
  hcRecentFiles = 2,
  hcGeneral = 3,
  hcPosition = 4,
  hcRetention = 5,
  hcConductivity = 6,
  hcWaterFlow = 7,
  hcAtmospheric = 8,
  hcPlant = 9,
  // The main window and the atmospheric dialog once shared 8; the main window takes the
  // number no form used, so that each opens its own page.
  hcMainWindow = 10,
  hcInverse = 11,
  hcInverseEvaporationInfiltration = 12,  // inverse dialog rows of types 4, 5 and 6
  hcInverseOutflowInflow = 13,            // inverse dialog rows of types 2 and 3
  hcSoluteMovement = 14,
  hcSoluteParameters = 15,
  hcThermal = 16,
  hcEnhancement = 17,
  hcIrrigation = 18,
  hcNumericalDetail = 19,
  hcTable = 20,
  hcHelpWindow = 21,
};

inline constexpr const char* HelpContextProperty = "helpContext";

}  // namespace tavro::help
