// tavro_regression_compare [--update] EXPECTED_DIR RUN_DIR NAME
// Compares the result files that the run of case NAME wrote into RUN_DIR with those stored
// in EXPECTED_DIR (exit 0 when they agree, 1 when not, 2 on wrong usage or an error);
// with --update, stores the run's files in EXPECTED_DIR instead.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ResultCompare.h"

int main(int argc, char** argv) {
  using namespace tavro::regression;
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool update = !args.empty() && args.front() == "--update";
  if (update) args.erase(args.begin());
  if (args.size() != 3) {
    std::cerr << "usage: tavro_regression_compare [--update] EXPECTED_DIR RUN_DIR NAME\n";
    return 2;
  }
  try {
    if (update) {
      for (const auto& f : StoreRun(args[0], args[1], args[2])) std::cout << "stored " << f << "\n";
      return 0;
    }
    const auto mismatches = CompareRun(args[0], args[1], args[2]);
    const size_t shown = 40;
    for (size_t k = 0; k < mismatches.size() && k < shown; ++k)
      std::cout << Describe(mismatches[k]) << "\n";
    if (mismatches.size() > shown) std::cout << "... and " << mismatches.size() - shown << " more\n";
    if (mismatches.empty()) {
      std::cout << args[2] << ": the result files agree with the stored ones\n";
      return 0;
    }
    std::cout << args[2] << ": " << mismatches.size() << " differences from the stored result files;"
              << " if they are intended, review and store them with tests/regression/update.sh\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tavro_regression_compare: " << e.what() << "\n";
    return 2;
  }
}
