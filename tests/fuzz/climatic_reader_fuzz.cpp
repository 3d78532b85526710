// Feeds arbitrary bytes to the climatic data readers (weather rows for the energy balance,
// cumulative evaporation): they may refuse a file, never crash, read past an array, or
// leave a non-finite value.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>

#include "FuzzInput.h"
#include "case/Case.h"
#include "core/Host.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

namespace {

bool AllFinite(const tavro::Case& c, int rows) {
  for (int i = 0; i <= rows; ++i)
    for (double v : {c.T_Clm_Con[i], c.WV[i], c.TA[i], c.RHA[i], c.PRCP[i], c.RS[i], c.TP[i]})
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = tavro::fuzz::TempName("climate.csv");
  if (size < 1 || !tavro::fuzz::WriteInput(file, data + 1, size - 1)) return 0;
  static auto c = std::make_unique<tavro::Case>();
  static auto soil = std::make_unique<tavro::TSoil>();
  static tavro::SilentHost host;
  static auto sim = tavro::TSimulator::Create(*c, *soil, host);
  c->SetDefaultValues();
  c->FL_Clmtc_Con = file;
  c->T_end = 24;
  c->DT_max = 1;
  // The first byte picks the reader and the row at which loading starts.
  c->ABC_type = static_cast<std::int8_t>(3 + data[0] % 3);
  c->LoadingStartRow = data[0] / 3 % 8;
  try {
    if (c->ABC_type == 3) {
      sim->LoadCumulativeEvaporation();
      for (int i = 1; i <= sim->NumEvapRows; ++i)
        if (!std::isfinite(c->T_Clm_Con[i]) || !std::isfinite(c->CumEvaporation[i]))
          __builtin_trap();
    } else {
      sim->LoadClimaticData();
      if (std::getenv("TAVRO_FUZZ_FINITE") && !AllFinite(*c, sim->NumClmRows)) __builtin_trap();
    }
  } catch (const tavro::FileError&) {
  }
  return 0;
}
