/*
 * Connects the case file code to one TSoil and to TPlant's static file functions. Each soil call
 * copies the case settings into the soil and takes the layer's soil name from the case before it
 * loads, writes or renders the layer's file.
 */
#include "materials/SoilPlantFiles.h"

#include "case/Case.h"
#include "core/Host.h"
#include "materials/Plant.h"
#include "util/FileIO.h"

namespace tavro {

void SoilPlantFiles::LoadSoil(int layer, const Case& c, Host&) {
  if (c.SoilName[layer].empty())
    throw FileError(c.CaseName + ".in: layer " + std::to_string(layer) + " names no soil");
  soil_.TakeCaseSettings(c);
  const std::string previous = soil_.SoilName[layer];
  soil_.SoilName[layer] = c.SoilName[layer];
  try {
    // The parameters stay untouched on cancel or failure, so the old name is restored to keep name
    // and parameters of the layer together.
    if (!soil_.LoadProperties(layer, choose_)) soil_.SoilName[layer] = previous;  // cancelled
  } catch (...) {
    soil_.SoilName[layer] = previous;
    throw;
  }
}

namespace {
ReplaceQuestion AskHost(Host& host) {
  // The lambda keeps a reference to host, so it is only valid while that Host lives, as within the
  // save calls here.
  return [&host](const std::string& question) { return host.confirm(question); };
}
}  // namespace

void SoilPlantFiles::SaveSoil(int layer, const Case& c, Host& host) {
  if (c.SoilName[layer].empty()) return;
  soil_.TakeCaseSettings(c);
  soil_.SoilName[layer] = c.SoilName[layer];
  soil_.SaveProperties(layer, true, AskHost(host));
}

std::string SoilPlantFiles::SoilText(int layer, const Case& c) {
  soil_.TakeCaseSettings(c);
  return soil_.SaveProperties(layer, false);
}

void SoilPlantFiles::LoadPlant(Case& c, Host&) {
  if (!c.PlantName.empty()) TPlant::LoadProperties(c);
}

void SoilPlantFiles::SavePlant(const Case& c, Host& host) {
  if (!c.PlantName.empty()) TPlant::SaveProperties(c, true, AskHost(host));
}

std::string SoilPlantFiles::PlantText(const Case& c) { return TPlant::SaveProperties(c, false); }

}  // namespace tavro
