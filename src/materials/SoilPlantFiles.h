// The soil and plant files of a case, as the case file code reaches them.
#pragma once

#include <utility>

#include "case/MaterialFiles.h"
#include "materials/Soil.h"

namespace tavro {

class SoilPlantFiles : public MaterialFiles {
 public:
  SoilPlantFiles() = default;

  TSoil& soil() { return soil_; }
  const TSoil& soil() const { return soil_; }

  // Asked for a soil file when a soil is missing both beside the case and in the library
  // (the desktop program's file chooser); cancelling it leaves the layer as it was. Without
  // a chooser LoadSoil throws a FileError naming the soil and both places.
  void SetSoilChooser(TSoil::FileChooser choose) { choose_ = std::move(choose); }

  // A layer without a soil name is a FileError on loading and is not written; a case
  // without a plant name loads and writes no plant file.
  void LoadSoil(int layer, const Case& c, Host& host) override;
  void SaveSoil(int layer, const Case& c, Host& host) override;
  std::string SoilText(int layer, const Case& c) override;

  void LoadPlant(Case& c, Host& host) override;
  void SavePlant(const Case& c, Host& host) override;
  std::string PlantText(const Case& c) override;

 private:
  TSoil soil_;
  TSoil::FileChooser choose_;
};

}  // namespace tavro
