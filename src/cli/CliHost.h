// The command line answers the core without a person: values that do not convert are
// errors (the reader names file, line and key), messages go to stderr, progress is drawn
// on stderr when it is a terminal, and Ctrl-C asks a run to stop.
#pragma once

#include "core/Host.h"

namespace tavro {

class CliHost : public Host {
 public:
  CliHost();
  std::optional<double> askFloat(const std::string&, const std::string&, double,
                                 const ValueSource&) override;
  std::optional<long long> askInteger(const std::string&, const std::string&, long long,
                                      const ValueSource&) override;
  void message(const std::string& text) override;
  bool stopRequested() override;
  void recorded(const TSimulator& sim) override;

  // Routes SIGINT and SIGTERM to stopRequested() instead of ending the process.
  static void CatchInterrupt();

 private:
  bool progress_ = false;
  int lastPercent_ = -1;
};

}  // namespace tavro
