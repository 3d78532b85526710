// The shipped soil and plant libraries: every file reads, writes back unchanged and holds
// physically sensible values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TempFolder.h"
#include "case/Case.h"
#include "materials/ParameterGroups.h"
#include "materials/Plant.h"
#include "materials/Soil.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
// The data folder lies two levels above the fixture folder.
const fs::path kData = fs::path(TAVRO_FIXTURES) / ".." / ".." / "data";

// Only direct entries with a .dat extension, in whatever order directory_iterator yields them.
std::vector<fs::path> DatFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".dat") out.push_back(e.path());
  return out;
}

TEST(Library, SoilsAreSound) {
  const auto files = DatFiles(kData / "Soils");
  EXPECT_GE(files.size(), 14u);
  int modelOne = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    TSoil soil;
    soil.LoadPropertiesFrom(1, f);
    // The text SaveProperties returns must equal the file byte for byte.
    EXPECT_EQ(soil.SaveProperties(1, false), test::ReadAll(f));
    modelOne += soil.RF[1] == 1;
    const double ws = soil.Wsat[1];
    EXPECT_GT(ws, 0.3);
    EXPECT_LT(ws, 0.5);
    EXPECT_GT(soil.Ksat[1], 1e-6);
    // Heads −2, −6, −18 … down to −2·3^11 ≈ −354 000: twelve points, since the next one (≈
    // −1.06e6) ends the loop.
    for (double h = -2; h > -1e6; h *= 3) {
      const double w = soil.Water_Content(h, soil.Tref[1], ws, soil.Zeta[1], soil.Wr[1], 1, true);
      const double ww = soil.Water_Content(h, soil.Tref[1], ws, soil.Zeta[1], soil.Wr[1], 1, false);
      EXPECT_GE(w, ww - 1e-12);  // hysteresis: drying above wetting
      EXPECT_GE(w, 0);
      const double K = soil.HydraulicConductivity(w, soil.Tref[1], 1);
      EXPECT_GE(K, 0);
      // Ksat × T_unit is the value at saturation, so every head of the loop must give less.
      EXPECT_LT(K, soil.Ksat[1] * soil.T_unit);
    }
    const double kDry =
        ThermalConductivity(soil.Akh[1], soil.Bkh[1], soil.Ckh[1], soil.Dkh[1], soil.Ekh[1], 0);
    const double kWet =
        ThermalConductivity(soil.Akh[1], soil.Bkh[1], soil.Ckh[1], soil.Dkh[1], soil.Ekh[1], 1);
    EXPECT_GT(kDry, 0.001);  // 0.1 W/m/K
    EXPECT_LT(kWet, 0.03);   // 3 W/m/K
    EXPECT_GT(kWet, kDry);
    EXPECT_EQ(soil.Den[1], 1);
    EXPECT_NEAR(Tortuosity(soil.A_Tau[1], soil.B_Tau[1], soil.C_Tau[1], soil.D_Tau[1], ws),
                std::cbrt(ws), 0.03);  // Millington-Quirk at saturation
  }
  // At least two library soils must use RF 1.
  EXPECT_GE(modelOne, 2);
}

TEST(Library, PlantsAreSound) {
  const auto files = DatFiles(kData / "PlantProperties");
  EXPECT_TRUE(fs::exists(kData / "PlantProperties" / "Default.dat"));
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    auto c = std::make_unique<Case>();  // a Case is megabytes: never on the stack
    TPlant::LoadPropertiesFrom(*c, f);
    EXPECT_EQ(TPlant::SaveProperties(*c, false), test::ReadAll(f));
    EXPECT_LT(c->PM50, 0);
    EXPECT_LT(c->PO50, 0);
    // At time 1000 each plant's root depth must exceed 20.
    EXPECT_GT(RootDepth(c->ADRT, c->BDRT, c->CDRT, 1000), 20);
  }
  auto defaults = std::make_unique<Case>(), loaded = std::make_unique<Case>();
  TPlant::LoadPropertiesFrom(*loaded, kData / "PlantProperties" / "Default.dat");
  // Default.dat must hold exactly the settings a newly built Case starts with.
  EXPECT_TRUE(defaults->settings() == loaded->settings());
}

}  // namespace
}  // namespace tavro
