// Runs a case with the simulation engine (the run that the main window hands to its
// worker thread).
#pragma once

#include "app/CaseRun.h"

namespace tavro {

// A prediction or an irrigation-amount optimisation: the soil files of the case are read
// afresh for the run, the simulator runs to the end, and stops between time steps when the
// host asks it to. The inverse estimation answers that it is not built yet.
RunResult RunWithEngine(const Case& c, Host& host);

}  // namespace tavro
