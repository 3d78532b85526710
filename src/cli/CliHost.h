// The command line answers the core without a person: values that do not convert are
// errors (the reader names file, line and key), messages go to stderr.
#pragma once

#include "core/Host.h"

namespace tavro {

class CliHost : public Host {
 public:
  std::optional<double> askFloat(const std::string&, const std::string&, double,
                                 const ValueSource&) override;
  std::optional<long long> askInteger(const std::string&, const std::string&, long long,
                                      const ValueSource&) override;
  void message(const std::string& text) override;
};

}  // namespace tavro
