#include "cli/CliHost.h"

#include <iostream>

namespace tavro {

std::optional<double> CliHost::askFloat(const std::string&, const std::string&, double,
                                        const ValueSource&) {
  return std::nullopt;
}

std::optional<long long> CliHost::askInteger(const std::string&, const std::string&, long long,
                                             const ValueSource&) {
  return std::nullopt;
}

void CliHost::message(const std::string& text) { std::cerr << "tavro1d: warning: " << text << "\n"; }

}  // namespace tavro
