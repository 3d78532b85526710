// Tabulated retention and conductivity curves of a soil layer, written into the soil's
// figure folder (BaseDir/<soil>/) for the plotting program.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace tavro {

struct Case;
class TSoil;

// Interface texts of the two files (English defaults; a language file may replace them).
struct CurveTexts {
  std::string retentionTitle = "Soil water retension curve of ";
  std::string retentionColumns = "  V.W.C.  presure head(cm)     Kdry(cm/s)     Kwet(cm/s)";
  std::string conductivityTitle = "Unsaturated hydraulic conductivity of ";
  std::string conductivityColumns = "  V.W.C.     unsat.H.C.(cm/s) ";
};

// "<soil>_swrc.txt": 100 heads from -1 cm to -10^7 cm with water content and K (cm/s) of
// the drying branch, and of the wetting branch unless an estimation uses drying data only.
// Rebuilds the layer's segment tables first, as the retention figure does.
std::string RetentionDataText(const Case& c, TSoil& soil, int layer, const CurveTexts& texts = {});
// "<soil>_uhc.txt": 50 water contents with K (cm/s) above 1e-16.
std::string ConductivityDataText(const Case& c, TSoil& soil, int layer,
                                 const CurveTexts& texts = {});

// Water content of point i (1..50) of the conductivity curve: θr..θs in 50 steps, or the
// range on which the Varnok model is defined.
double ConductivityPointWaterContent(const TSoil& soil, int layer, int i);

// Writes both files for `layer` and returns their paths. Throws FileError.
std::array<std::filesystem::path, 2> WriteCurveDataFiles(const Case& c, TSoil& soil, int layer,
                                                         const CurveTexts& texts = {});

}  // namespace tavro
