// Feeds arbitrary bytes to the profile reader (a measured profile, or a "_profile.csv"
// result file of an earlier run used as the initial state): it may refuse a file, never
// crash or read past an array.
#include <cstdint>
#include <memory>

#include "FuzzInput.h"
#include "case/Case.h"
#include "core/Host.h"
#include "engine/Grid.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string plain = tavro::fuzz::TempName("measured.csv");
  static const std::string result = tavro::fuzz::TempName("case_profile.csv");
  if (size < 1) return 0;
  // The first byte picks the file kind, the column and whether solute rows lead the file.
  const std::string& file = data[0] & 1 ? result : plain;
  if (!tavro::fuzz::WriteInput(file, data + 1, size - 1)) return 0;
  static auto c = std::make_unique<tavro::Case>();
  static auto soil = std::make_unique<tavro::TSoil>();
  static tavro::SilentHost host;
  static auto sim = [] {
    c->SetDefaultValues();
    c->Z_LB = 100;
    c->Z[1] = 0.5;
    c->DZ_bot = 2;
    auto s = tavro::TSimulator::Create(*c, *soil, host);
    tavro::DetermineSpaceIncrements(*c, s->grid, 0);
    return s;
  }();
  c->Solute = (data[0] & 2) != 0;
  const int column = 1 + (data[0] >> 2) % 8;
  try {
    sim->LoadMeasuredProfile(file, sim->W, column);
  } catch (const tavro::FileError&) {
  }
  return 0;
}
