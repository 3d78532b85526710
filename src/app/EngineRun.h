// Runs a case with the simulation engine (the run that the main window hands to its
// worker thread).
#pragma once

#include "app/CaseRun.h"

namespace tavro {

class TSoil;

// A prediction, an inverse estimation or an irrigation-amount optimisation, run to the end
// or until the host asks it to stop. The soil is `windowSoil` (copied: the window's soil
// with its unsaved edits) for the layers that hold the soil the case names; the other
// layers, or all of them without it, are read from their files.
RunResult RunWithEngine(const Case& c, Host& host, const TSoil* windowSoil = nullptr);

}  // namespace tavro
