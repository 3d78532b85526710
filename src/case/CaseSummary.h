// A short, readable account of a case: what `tavro1d check` prints.
#pragma once

#include <string>
#include <vector>

#include "case/Case.h"

namespace tavro {

struct NamedFile {
  std::string role;  // what the case uses it for
  std::string path;  // full name
  bool exists = false;
};

// Every file the case names (data series, soil files, the plant file), with existence.
std::vector<NamedFile> FilesNamedBy(const Case& c);

std::string CaseSummary(const Case& c);

}  // namespace tavro
