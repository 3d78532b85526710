/*
 * Builds two text tables for one soil layer and writes them into BaseDir/<soil name>/: a retention
 * table of water content and conductivity at 100 heads, and a conductivity table at up to 50 water
 * contents. Both text builders first copy the case's mode, time unit and folders into the soil
 * with TakeCaseSettings, then write a title, the model name, its parameters and the rows.
 * WriteCurveDataFiles checks the name, creates the folder and writes the retention text before the
 * conductivity text.
 */
#include "materials/CurveDataFiles.h"

#include <cmath>
#include <system_error>
#include <vector>

#include "case/Case.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/Paths.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

// When c.Lang equals this value, Titled puts the soil name before the title text instead of after
// it.
constexpr int Japanese = 128;

std::string Titled(const Case& c, const std::string& text, const std::string& name) {
  return c.Lang == Japanese ? name + text : text + name;
}

std::string G(double x) { return FloatToStr(x); }

}  // namespace

std::string RetentionDataText(const Case& c, TSoil& soil, int j, const CurveTexts& texts) {
  soil.TakeCaseSettings(c);
  // Clearing the flag makes the next Water_Content call rebuild the layer's segment tables from
  // the current parameters and the Mode just copied in.
  soil.Prepared[j] = false;
  // Only one branch is tabulated when Mode is 2 and IPET_type is neither 3 nor 5; Mode 1 with any
  // IPET_type gives both the drying and the wetting column.
  const bool twoBranch = !(c.Mode == 2 && c.IPET_type != 3 && c.IPET_type != 5);
  const double tref = soil.Tref[j], ws = soil.Wsat[j], z = soil.Zeta[j], wr = soil.Wr[j];

  std::vector<std::string> L;
  L.push_back(Titled(c, texts.retentionTitle, soil.SoilName[j]));
  L.push_back(RetentionModelName(soil.RF[j]));
  if (soil.RF[j] == 1) {
    L.push_back(" Tref   Wsat   zeta    alpha      n         m         Llambda");
    L.push_back("  " + FormatFloat("##0.0000", tref) + "  " + FormatFloat("##0.0000", ws) + "   " +
                FormatFloat("##0.0000", z) + "  " + FormatFloat("##0.#######", soil.Alpha[j]) +
                "  " + FormatFloat("##0.0000", soil.Np[j]) + "  " +
                FormatFloat("##0.0000", soil.Mp[j]) + "  " +
                FormatFloat("########0", soil.LLambda[j]));
    // Index -j is the wetting branch, as Water_Content picks it with b = DRYING ? J : -J.
    if (twoBranch)
      L.push_back("wetting:            " + FormatFloat("##0.0000", soil.Alpha[-j]) + "  " +
                  FormatFloat("##0.0000", soil.Np[-j]) + "  " +
                  FormatFloat("##0.0000", soil.Mp[-j]));
  } else {
    L.push_back(" Tref   Wsat   s   alpha1   n1     alpha2   n2    Wr");
    L.push_back("   " + G(tref) + "  " + G(ws) + "   " + G(soil.Sp[j]) + "   " + G(soil.Alpha1[j]) +
                "   " + G(soil.Np1[j]) + "    " + G(soil.Alpha2[j]) + "   " + G(soil.Np2[j]) +
                "   " + G(wr));
    if (twoBranch)
      L.push_back("wetting:     " + G(soil.Sp[-j]) + "   " + G(soil.Alpha1[-j]) + "   " +
                  G(soil.Np1[-j]) + "    " + G(soil.Alpha2[-j]) + "   " + G(soil.Np2[-j]));
  }
  L.push_back(texts.retentionColumns);

  auto R = [](const std::string& s, int n) { return SetLengthRJ(s, n); };
  // Row 1 is fixed at -1 cm and saturation; from i = 2 the head is -10^(0.07 i), so i = 2 gives
  // about -1.38 cm and i = 100 gives -10^7 cm.
  for (int i = 1; i <= 100; ++i) {
    double h, wd, ww, kd, kw;
    if (i == 1) {
      h = -1;
      wd = ww = ws;
      kd = kw = soil.Ksat[j];
    } else {
      h = -std::pow(10.0, 0.07 * i);
      wd = soil.Water_Content(h, tref, ws, z, wr, j, true);
      // From i = 91 on (heads beyond about -2.3e6 cm) K is written as 0. Dividing by T_unit undoes
      // the factor IsothermalConductivity multiplies in.
      kd = i < 91 ? soil.HydraulicConductivity(wd, tref, j) / c.T_unit : 0;
      ww = kw = 0;
      if (twoBranch) {
        ww = soil.Water_Content(h, tref, ws, z, wr, j, false);
        kw = i < 91 ? soil.HydraulicConductivity(ww, tref, j) / c.T_unit : 0;
      }
    }
    if (twoBranch)
      L.push_back(R(FormatFloat("0.0000", wd), 8) + ", " + R(FormatFloat("0.0000", ww), 8) + ", " +
                  FormatFloat("########.0", h) + ", " + R(FormatFloat("0.000000000000", kd), 13) +
                  ", " + R(FormatFloat("0.000000000000", kw), 13));
    else
      L.push_back(R(FormatFloat("0.0000", wd), 8) + ", " + FormatFloat("########.0", h) + ", " +
                  R(FormatFloat("0.000000000000", kd), 13));
  }
  return JoinLines(L);
}

// Outside Varnok the points run from wr + step up to ws: with wr 0.05 and ws 0.45, i = 1 gives
// 0.058 and i = 50 gives 0.45.
double ConductivityPointWaterContent(const TSoil& soil, int j, int i) {
  const double ws = soil.Wsat[j], wr = soil.Wr[j], bk = soil.Bk[j];
  if (soil.KF[j] != 2) return wr + i * (ws - wr) / 50;
  // With bk < 0 the Varnok term th/ths + bk must stay above 0, so the range starts at -bk·ws: with
  // bk -0.2 and ws 0.4, i = 1 gives 0.0864 and i = 50 gives 0.4.
  if (bk >= 0) return i * ws / 50;
  return -bk * ws + i * (ws + bk * ws) / 50;  // the range where the Varnok model is defined
}

std::string ConductivityDataText(const Case& c, TSoil& soil, int j, const CurveTexts& texts) {
  soil.TakeCaseSettings(c);
  const double bk = soil.Bk[j];
  // Models 2 and 3 print no Ck.
  const bool threeParams = soil.KF[j] == 2 || soil.KF[j] == 3;

  std::vector<std::string> L;
  L.push_back(Titled(c, texts.conductivityTitle, soil.SoilName[j]));
  L.push_back(ConductivityModelName(soil.KF[j]));
  if (threeParams) {
    L.push_back("  Ksat       ak       bk");
    L.push_back(" " + G(soil.Ksat[j]) + "    " + G(soil.Ak[j]) + "    " + G(bk));
  } else {
    L.push_back("  Ksat       ak       bk      ck");
    L.push_back(" " + G(soil.Ksat[j]) + "    " + G(soil.Ak[j]) + "    " + G(bk) + "    " +
                G(soil.Ck[j]));
  }
  L.push_back(texts.conductivityColumns);
  for (int i = 1; i <= 50; ++i) {
    const double th = ConductivityPointWaterContent(soil, j, i);
    const double K = soil.HydraulicConductivity(th, soil.Tref[j], j) / c.T_unit;
    // Points with K at or below 1e-16 are dropped, including the zeros below 0.008, so the table
    // can hold fewer than 50 rows.
    if (K > 1e-16)
      L.push_back("  " + FormatFloat("0.0000", th) + "      " +
                  FormatFloat("0.0000000000000000", K));
  }
  return JoinLines(L);
}

std::array<fs::path, 2> WriteCurveDataFiles(const Case& c, TSoil& soil, int j,
                                            const CurveTexts& texts) {
  fs::path base(c.BaseDir);
  std::error_code ec;
  if (base.is_relative()) base = fs::absolute(base, ec);
  const std::string name = soil.SoilName[j];
  // A missing or rejected name throws before any folder is made.
  if (name.empty() || !IsPlainFileName(name))
    throw FileError("layer " + std::to_string(j) + ": no soil is loaded, so no curve files are written");
  const fs::path folder = base / name;
  fs::create_directories(folder, ec);
  if (ec) throw FileError(folder.string() + ": folder cannot be created (" + ec.message() + ")");
  const std::array<fs::path, 2> files = {folder / (name + "_swrc.txt"),
                                         folder / (name + "_uhc.txt")};
  // A throw from the second write leaves the first file written.
  WriteFileAtomic(files[0], RetentionDataText(c, soil, j, texts));
  WriteFileAtomic(files[1], ConductivityDataText(c, soil, j, texts));
  return files;
}

}  // namespace tavro
