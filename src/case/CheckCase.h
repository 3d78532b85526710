// Everything a run of a case would refuse, found before the run starts, so that the
// command line, the window and the engine refuse the same cases with the same words.
#pragma once

#include <string>
#include <vector>

#include "case/Case.h"

namespace tavro {

class TSoil;

struct CaseProblem {
  std::string file;   // the case file, or the data or soil file the problem is in
  std::string key;    // case-file key (or soil-file parameter) without " = "; empty: none
  std::string value;  // the value as the file holds it
  std::string why;    // what is wrong and what to change

  // FILE: "key": value "v": why   (FILE: why without a key)
  std::string Text() const;
};

// Every problem that keeps the case from running, in the order a run meets them.
// `soil` is the per-layer soil loaded with the case (only read when water flows).
// Reads the data files the run would read; changes nothing.
std::vector<CaseProblem> CheckCase(const Case& c, const TSoil& soil);

// One line per problem.
std::string CaseProblemsText(const std::vector<CaseProblem>& problems);

// Throws EngineError with every problem when there is any.
void RefuseCaseProblems(const std::vector<CaseProblem>& problems);

}  // namespace tavro
