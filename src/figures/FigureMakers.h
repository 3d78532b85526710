// The figures of the program: result figures (observations, profile), property curves of a
// soil layer and the plant's functions. Each maker fills a TKurvex; WriteFigure saves it
// with its side files and the plotter's window size.
#pragma once

#include <cstdint>
#include <optional>
#include <map>
#include <string>

#include "core/OffsetArray.h"
#include "figures/Kurvex.h"

namespace tavro {

struct Case;
class TSoil;

// The result viewer's figure texts 1..37 (English defaults; section "OutputResults" of a
// language file replaces them).
struct ViewerTexts {
  static constexpr int Count = 37;
  ViewerTexts();
  OffsetArray<std::string, 0, Count> Msg;
  // Texts added after the numbered ones, by key; a key without an entry keeps its English.
  std::map<std::string, std::string> Extra;
  std::string Text(const std::string& key, const std::string& english) const {
    const auto it = Extra.find(key);
    return it == Extra.end() ? english : it->second;
  }
};

// The texts of section "OutputResults" of a language file ("<br>" breaks a line; a missing
// key gives an empty text, as in the window) and its language code ("LANG" of section
// "RecentFile") into `lang`. Throws FileError.
ViewerTexts ReadViewerTexts(const std::string& languageFile, std::int32_t& lang);

// Titles of the retention and conductivity figures (retention MSG[12..16], conductivity
// MSG[11..14]).
struct CurveFigureTexts {
  std::string retentionTitle = "[r][b]Fig.2[ ]  Soil water retention curve of ";
  std::string retentionEnd = "\\n";
  std::string retentionX = "Volumetric water content [s]q[a] (cm[^]3[-]/cm[^]3[-])\\n";
  std::string retentionY = "Pressure head [s][~]y[a][.](cm)\\n";
  std::string additional = "Additional \\n";
  std::string conductivityTitle = "[r][b]Fig.2[ ]  Unsaturated hydraulic conductivity of ";
  std::string conductivityEnd = "\\n";
  std::string conductivityX = "Volumetric water content [s]q[a] (cm[^]3[-]/cm[^]3[-])\\n";
  std::string conductivityY = "Unsaturated hydraulic conductivity [r][i]K[ ][a](cm/s)\\n";
};

// A figure ready to save: its description, the plotter's window size and a side file
// (the measured profile) that the figure reads.
struct MadeFigure {
  TKurvex k;
  int formHeight = 550, formWidth = 500;
  std::string sideFile, sideText;
};

// Result-figure numbers: 1 MSO, 2 MSI, 3 UIM, 4 thermal conductivity, 5 albedo,
// 7 TSM, 8 profile, 9 EM, 10 reduction function, 11 root density, 12 root depth and LAI,
// 13 crop coefficient. Other numbers make nothing.
std::string ResultFigureSuffix(int figure);
// The observation figure of an estimation type (1 TSM, 2 MSO, 3 MSI, 4 EM, 5 UIM); 0: none.
int ObservationFigure(int ipetType);
std::optional<MadeFigure> ResultFigure(const Case& c, const TSoil& soil, const ViewerTexts& t,
                                       int figure, int layer = 1);

// Property curves of layer j: the data files are written first (retention and conductivity).
MadeFigure RetentionCurveFigure(const Case& c, TSoil& soil, int j, const CurveFigureTexts& t = {});
MadeFigure ConductivityCurveFigure(const Case& c, TSoil& soil, int j, const CurveFigureTexts& t = {});
MadeFigure EnhancementCurveFigure(const Case& c, const TSoil& soil, int j, const ViewerTexts& t);

// Writes the window size (when there is a home folder), the side file and name + ".kvx";
// returns the .kvx path.
// Throws FileError.
std::string WriteFigure(MadeFigure& f, const std::string& name);

}  // namespace tavro
