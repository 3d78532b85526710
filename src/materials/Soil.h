// The soil of every layer of the column: retention and conductivity functions, the
// parameter groups that travel with them, and the soil property file.
// Units: head in cm (negative when unsaturated), water content in cm3/cm3, temperature in K,
// Ksat in cm/s (conductivity is returned in cm per case time unit).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/OffsetArray.h"
#include "util/FileIO.h"

namespace tavro {

struct Case;

// Per-layer soil parameters: arrays over layers 1..5, and branch arrays -5..5 where index +j
// holds the main drying curve of layer j and -j its main wetting curve.
struct SoilLayerParameters {
  using PerLayer = OffsetArray<double, 1, 5>;
  using PerBranch = OffsetArray<double, -5, 5>;

  OffsetArray<std::string, 1, 5> SoilName, SoilComment;

  // Retention
  OffsetArray<std::int8_t, 1, 5> RF;  // 1 Shiozawa, 2 bimodal retention function
  PerLayer Tref, Wsat, Zeta, Wr, LLambda, LogOfLLambda;
  PerBranch Alpha, Np, Mp;                           // model 1
  PerBranch Sp, Alpha1, Np1, Mp1, Alpha2, Np2, Mp2;  // model 2

  // Conductivity
  OffsetArray<std::int8_t, 1, 5> KF;  // 1 modified Campbell, 2 Varnok, 3 van Genuchten, 4 Shiozawa
  PerLayer Ksat, Ak, Bk, Ck;

  // Solute, thermal, albedo, vapour enhancement
  PerLayer A_Tau, B_Tau, C_Tau, D_Tau, Dispersivity;
  PerLayer Akh, Bkh, Ckh, Dkh, Ekh;
  PerLayer AlbedoMax, AlbedoMin, Aal, Bal, ThickAlb;
  PerLayer Aen, Ben, Cen, Den, Een;

  bool operator==(const SoilLayerParameters&) const = default;
};

class TSoil : public SoilLayerParameters {
 public:
  static constexpr int NumSeg = 140;                  // last grid index of the tables
  static constexpr double SegStep = 0.1151292546497;  // 0.05 ln 10: 20 points per decade

  TSoil();

  // The initial parameter set of every layer, tables invalid, Segments on.
  void Initialize();
  // Mode, IPET_type, T_unit and the folders, copied in from the case.
  void TakeCaseSettings(const Case& c);

  // Retention (head P in cm, water content W). WSAT_ and WR_ are the end points of the
  // node's scanning curves, ZETA the model-1 zeta, J the layer, DRYING the branch.
  // While Segments is on, the first call for a layer builds its tables with that call's
  // ZETA, and later calls interpolate them in ln psi (suctions beyond 10^7 cm extend the
  // last interval). Pressure_Head gives -10^6 cm at or below theta(-10^7 cm).
  double Water_Content(double P, double T, double WSAT_, double ZETA, double WR_, int J,
                       bool DRYING);
  double Water_Capacity(double P, double T, double WSAT_, double ZETA, double WR_, int J,
                        bool DRYING);  // 1/cm
  double Pressure_Head(double W, double T, double WSAT_, double ZETA, double WR_, int J,
                       bool DRYING);
  // Water_Content and Water_Capacity at the same head, with the same values, sharing the
  // logarithm of the suction.
  void Retention(double P, double T, double WSAT_, double ZETA, double WR_, int J, bool DRYING,
                 double& content, double& capacity);
  void PrepareSegments(int J, double ZETA);
  // Interval of the tables for ln psi: the whole part of lnP / SegStep, at most NumSeg - 1
  // (also for NaN).
  static int SegmentIndex(double lnP);
  double SegmentRelative(int b, int J, double lnP) const;
  double SegmentCapacity(int b, int J, double lnP, double psi) const;

  // Conductivity in cm per case time unit.
  double HydraulicConductivity(double W, double T, int J) const;
  // The same in two factors: at the reference temperature of layer J, and the viscosity
  // factor of temperature T (K) that multiplies it outside an estimation.
  double IsothermalConductivity(double W, int J) const;
  double ConductivityTemperatureFactor(double T, int J) const;
  // IsothermalConductivity of count water contents W[j] in layers J[j], into K[j], with the
  // same values. The powers of all van Genuchten-Mualem entries are taken one stage at a
  // time, so that independent powers follow each other and overlap in the processor.
  static constexpr int MaxBatch = 1024;
  void IsothermalConductivities(int count, const double* W, const int* J, double* K) const;
  // Water content of layer J at which K (cm per time unit) is reached, at Tref.
  double Water_Content_at_given_K(double K, int J) const;

  // Soil property file. A missing file in both the case folder and the library goes to
  // `choose` (returns a chosen file, or nothing to cancel); without it a FileError names the
  // soil and both places. Any failure leaves layer J as it was.
  using FileChooser = std::function<std::optional<std::filesystem::path>()>;
  // Returns false when the chooser was cancelled.
  bool LoadProperties(int J, const FileChooser& choose = {});
  // Reads layer J from a given file (the soil name becomes the file's base name); the
  // layer's tables are rebuilt on next use. A model-1 file sets Wr to 0.
  void LoadPropertiesFrom(int J, const std::filesystem::path& file);
  // The file text of layer J; with toFile also written to the case folder and the library.
  // The case-folder copy is written first; a library copy with other content is replaced
  // only when `replace` agrees. A library copy not written raises LibraryCopyError.
  std::string SaveProperties(int J, bool toFile, const ReplaceQuestion& replace = {});
  std::string VirtualFile;

  std::filesystem::path CaseFolderFile(int J) const;
  std::filesystem::path LibraryFile(int J) const;

  // Object-wide settings
  std::int8_t Mode = 1;
  std::int8_t IPET_type = 2;
  std::int32_t T_unit = 3600;
  std::string BaseDir, ExeDir;
  double CWsat = 0.001;  // slope of theta(h) at the wet end, 1/cm
  bool Segments = true;
  OffsetArray<bool, 1, 5> Prepared;

  // Segment tables: grid point i at psi = 10^(0.05 i) cm
  std::array<double, NumSeg + 1> LnPSeg{};
  OffsetArray<std::array<double, NumSeg + 1>, -5, 5> WSeg, Slope;

 private:
  double Relative(double psi, int J, int b, double ZETA) const;
  double RelativeCapacity(double psi, int J, int b, double ZETA) const;
};

// Names of the models as the dialogs list them.
const char* RetentionModelName(int rf);
const char* ConductivityModelName(int kf);

}  // namespace tavro
