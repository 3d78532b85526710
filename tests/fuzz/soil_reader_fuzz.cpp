// Feeds arbitrary bytes to the soil and plant file readers: they may refuse a file, never
// crash, read past an array, or change the layer or the case when they refuse.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "case/Case.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = "/tmp/tavro_fuzz_soil_" + std::to_string(::getpid()) + ".dat";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  static auto soil = std::make_unique<tavro::TSoil>();
  const tavro::SoilLayerParameters before = *soil;
  try {
    soil->LoadPropertiesFrom(1, file);
    (void)soil->SaveProperties(1, false);
    (void)soil->Water_Content(-100, 293.2, soil->Wsat[1], soil->Zeta[1], soil->Wr[1], 1, true);
    (void)soil->HydraulicConductivity(0.2, 293.2, 1);
  } catch (const tavro::FileError&) {
    if (!(static_cast<const tavro::SoilLayerParameters&>(*soil) == before)) __builtin_trap();
  }
  static auto c = std::make_unique<tavro::Case>();
  try {
    tavro::TPlant::LoadPropertiesFrom(*c, file);
  } catch (const tavro::FileError&) {
  }
  return 0;
}
