// A case read as every command of tavro1d reads it: names relative to the working folder,
// the libraries beside the program, and the refusals that a run would meet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "case/Case.h"
#include "case/CheckCase.h"
#include "core/Host.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"

namespace tavro {

constexpr int ExitOk = 0;
constexpr int ExitProblems = 1;
constexpr int ExitUsage = 2;

std::string ExecutableDir();
std::string Absolute(const std::string& name);

// A case with its defaults, looking for its libraries beside the program.
std::unique_ptr<Case> NewCase();

// What a run of the case would refuse; `check`, `run` and `converge` all stop on it.
std::vector<CaseProblem> RunRefusals(const Case& c, const TSoil& soil);

// Each problem on stderr; true when there is none.
bool ReportProblems(const std::vector<CaseProblem>& problems);

// A case read for a run, with its soil and plant.
struct RunInput {
  std::unique_ptr<Case> c = NewCase();
  std::unique_ptr<SoilPlantFiles> materials = std::make_unique<SoilPlantFiles>();
};

// Throws, naming file, line and key, when the case or a file it names cannot be read.
RunInput ReadCase(const std::string& file, Host& host);

// The run, with the case named in an error that keeps it from starting.
RunSummary SimulateNamingTheCase(TSimulator& sim, const Case& c);

}  // namespace tavro
