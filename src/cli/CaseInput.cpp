/*
 * Shared steps of the command-line commands: a new case with its defaults and folders, the
 * refusals a run would meet printed to stderr, reading a case file, and running it with the case
 * named in any error.
 */
#include "cli/CaseInput.h"

#include <filesystem>
#include <iostream>

#include "case/CaseFile.h"

namespace fs = std::filesystem;

namespace tavro {

std::string ExecutableDir() {
  std::error_code ec;
  // /proc/self/exe links to the running program on Linux; when it cannot be read the working
  // folder stands in.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path().string() : exe.parent_path().string();
}

std::string Absolute(const std::string& name) { return fs::absolute(name).lexically_normal().string(); }

std::unique_ptr<Case> NewCase() {
  auto c = std::make_unique<Case>();
  c->ExeDir = ExecutableDir();
  c->BaseDir = fs::current_path().string();
  c->SetDefaultValues();
  return c;
}

std::vector<CaseProblem> RunRefusals(const Case& c, const TSoil& soil) {
  return CheckCase(c, soil);
}

bool ReportProblems(const std::vector<CaseProblem>& problems) {
  for (const auto& p : problems) std::cerr << "tavro1d: error: " << p.Text() << "\n";
  return problems.empty();
}

RunInput ReadCase(const std::string& file, Host& host) {
  RunInput in;
  LoadInformations(*in.c, Absolute(file), host, *in.materials);
  return in;
}

RunSummary SimulateNamingTheCase(TSimulator& sim, const Case& c) {
  try {
    return sim.Simulate();
  } catch (const std::exception& e) {  // name the case, as every other error does
    // The case file name is put before the engine's text, e.g. "site.in: ...".
    throw EngineError(c.CaseName + ".in: " + e.what());
  }
}

}  // namespace tavro
