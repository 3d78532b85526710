// The soil and plant files of a case, as the case file code reaches them.
#pragma once

#include "case/MaterialFiles.h"
#include "materials/Soil.h"

namespace tavro {

class SoilPlantFiles : public MaterialFiles {
 public:
  SoilPlantFiles() = default;

  TSoil& soil() { return soil_; }
  const TSoil& soil() const { return soil_; }

  // A soil missing both beside the case and in the library is a FileError naming both
  // places (there is no file chooser behind a Host). Layers or plants without a name are
  // neither loaded nor written.
  void LoadSoil(int layer, const Case& c, Host& host) override;
  void SaveSoil(int layer, const Case& c) override;
  std::string SoilText(int layer, const Case& c) override;

  void LoadPlant(Case& c, Host& host) override;
  void SavePlant(const Case& c) override;
  std::string PlantText(const Case& c) override;

 private:
  TSoil soil_;
};

}  // namespace tavro
