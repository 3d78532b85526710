// Feeds arbitrary bytes as the boundary time series of a short run (surface flux, bottom
// head, outflow, concentrations of irrigation water and at the bottom): a run may refuse
// the file, never crash or read past an array.
#include <cstdint>
#include <memory>

#include "FuzzInput.h"
#include "case/Case.h"
#include "core/Host.h"
#include "engine/Grid.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

namespace {

// Stops the run at its first recording instant: the series are read before it.
struct StopAtOnce : tavro::SilentHost {
  bool stopRequested() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = tavro::fuzz::TempName("series.csv");
  static const std::string caseName = tavro::fuzz::TempName("series_case");
  if (size < 1 || !tavro::fuzz::WriteInput(file, data + 1, size - 1)) return 0;
  auto c = std::make_unique<tavro::Case>();
  c->SetDefaultValues();
  c->CaseName = caseName;
  c->Z_LB = 20;
  c->Z[1] = 1;
  c->DZ_bot = 1;
  c->T_unit = 3600;
  c->T_end = 0.01;
  c->Int_rec = 0.01;
  c->DT_ini = 0.001;
  c->DT_max = 0.01;
  c->IC_type = 2;
  c->P_ini = -100;
  c->ABC_type = 1;
  // The first byte picks which series the file stands for.
  c->U_BC_type = data[0] & 1 ? 3 : 1;
  c->ObsPtIrg = 0;
  c->FL_QL_top = file;
  c->L_BC_type = data[0] & 2 ? 4 : (data[0] & 4 ? 5 : 3);
  c->FL_P_bot = c->FL_Outflow = file;
  c->Solute = (data[0] & 8) != 0;
  c->S_U_BC_type = c->S_L_BC_type = 2;
  c->FL_C_irg = c->FL_C_bot = file;
  auto soil = std::make_unique<tavro::TSoil>();
  StopAtOnce host;
  auto sim = tavro::TSimulator::Create(*c, *soil, host);
  try {
    sim->Simulate();
  } catch (const tavro::FileError&) {
  } catch (const tavro::EngineError&) {
  }
  return 0;
}
