/*
 * Builds the readable account of a case and the list of files the case names. FillText fills the
 * numbered "%N" slots of each text; CaseSummary writes one filled line per part of the case, shows
 * the water, solute and heat parts only when their flags are on, and ends with the FilesNamedBy
 * list, each file marked as found or missing. FilesNamedBy looks for soil and plant files in the
 * case folder first and then in the library, and takes the data-series paths as written. A file's
 * role is looked up by position in the roles texts, so their order must follow the order in which
 * files are added.
 */
#include "case/CaseSummary.h"

#include <filesystem>
#include <sstream>

#include "util/NumberFormat.h"

namespace tavro {

namespace {

// Item `code` of a list that starts at `first`; the list's own word for anything else.
std::string Pick(int code, const std::vector<std::string>& names, const CaseSummaryTexts& t,
                 int first = 1) {
  // With first = 1, code 1 gives names[0]; 0, negatives or codes past the list give t.unknown.
  // Mode 3 with three objectives gives i = 2, "optimization of irrigation amount".
  const int i = code - first;
  return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : t.unknown;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// A soil or plant file is taken from the case folder, or else from the library.
std::string LibraryOrCase(const Case& c, const std::string& library, const std::string& name,
                          const std::string& ext) {
  const std::string local = c.BaseDir + "/" + name + ext;
  if (Exists(local)) return local;
  // The library path is returned even when it is absent, so the caller's Exists marks the file as
  // missing.
  return c.ExeDir + "/" + library + "/" + name + ext;
}

}  // namespace

std::string FillText(const std::string& text, const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only one digit follows '%', so "%10" is "%1" then "0". A slot with no value is dropped:
    // FillText("a %2 b", {"x"}) gives "a  b". A '%' not followed by 1–9 is copied as is.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t n = text[i + 1] - '1';
      if (n < values.size()) out += values[n];
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::vector<NamedFile> FilesNamedBy(const Case& c, const CaseSummaryTexts& t) {
  std::vector<NamedFile> files;
  auto role = [&](std::size_t i, const std::string& value = {}) {
    // The value fills the role's "%1", such as the layer number of a soil file.
    return FillText(i < t.roles.size() ? t.roles[i] : t.unknown, {value});
  };
  auto add = [&](const std::string& r, const std::string& path) {
    // Empty paths are left out, so series the case does not use are not listed.
    if (!path.empty()) files.push_back({r, path, Exists(path)});
  };
  // Soil files count when water flow is on or Mode is 2, the same condition CaseSummary uses for
  // its soil lines.
  if (c.Water || c.Mode == 2)
    for (int i = 1; i <= c.NumLayer && i <= MaxLayer; ++i)
      if (!c.SoilName[i].empty())  // a layer without a soil names no file
        add(role(0, std::to_string(i)), LibraryOrCase(c, "Soils", c.SoilName[i], ".dat"));
  // An empty plant name is bare soil: no crop, no plant file.
  if (c.ABC_type >= 4 && !c.PlantName.empty())
    add(role(1), LibraryOrCase(c, "PlantProperties", c.PlantName, ".dat"));
  // Thirteen series whose order matches roles[2] through roles[14]; adding one here needs a
  // matching role text.
  const std::string* series[] = {&c.FL_QL_top,      &c.FL_P_bot,     &c.FL_Clmtc_Con,
                                 &c.FL_IniCProfile, &c.FL_C_irg,     &c.FL_C_bot,
                                 &c.FL_Outflow,     &c.FL_Profile,   &c.FL_Retention,
                                 &c.FL_Pressure,    &c.FL_HyConData, &c.FL_Front,
                                 &c.FL_C_Profile};
  // k + 2 skips the soil and plant roles at positions 0 and 1.
  for (std::size_t k = 0; k < std::size(series); ++k) add(role(k + 2), *series[k]);
  return files;
}

std::string CaseSummary(const Case& c, const CaseSummaryTexts& t) {
  std::ostringstream o;
  const std::string u = TimeUnitLabel(c.T_unit);
  auto line = [&](const std::string& text, const std::vector<std::string>& values) {
    o << FillText(text, values) << "\n";
  };
  auto onOff = [&](bool on) { return on ? t.on : t.off; };
  line(t.caseLine, {c.CaseName + ".in"});
  if (!c.Comment.empty()) line(t.descriptionLine, {c.Comment});
  line(t.objectiveLine, {Pick(c.Mode, t.objectives, t)});
  line(t.processesLine, {onOff(c.Water), onOff(c.Solute), onOff(c.Heat)});
  std::string borders;
  // A column of n layers has n − 1 borders. Three layers give "Z_border[1] cm, Z_border[2] cm";
  // one layer gives nothing, so the "%3" of columnLine stays blank.
  for (int i = 1; i < c.NumLayer && i <= MaxLayer; ++i)
    borders += (i == 1 ? "" : ", ") + FloatToStr(c.Z_border[i]) + " cm";
  line(t.columnLine, {FloatToStr(c.Z_LB), std::to_string(int(c.NumLayer)),
                      borders.empty() ? "" : FillText(t.borders, {borders})});
  line(t.gridLine, {FloatToStr(c.Z[1]), FloatToStr(c.DZ_bot)});
  std::string depths;
  for (int i = 1; i <= c.NumObs && i <= MaxObs; ++i)
    depths += (i == 1 ? "" : ", ") + FloatToStr(c.Z_obs[i]) + " cm";
  line(t.observationLine,
       {std::to_string(int(c.NumObs)), depths.empty() ? "" : FillText(t.depthsAt, {depths})});
  // "%2", the unit label, is used three times in timeLine.
  line(t.timeLine, {std::to_string(c.T_unit), u, FloatToStr(c.T_end), FloatToStr(c.Int_rec)});
  if (c.Water || c.Mode == 2) {
    line(t.waterLine, {Pick(c.IC_type, t.initialConditions, t),
                       Pick(c.U_BC_type, t.topConditions, t),
                       Pick(c.L_BC_type, t.bottomConditions, t)});
    line(t.atmosphereLine, {Pick(c.ABC_type, t.atmospheres, t)});
  }
  if (c.Solute)
    line(t.soluteLine, {Pick(c.CRWM, t.soluteModels, t, 0),
                        Pick(c.S_type, {"NaCl", "CaCl2", "KCl"}, t),
                        Pick(c.S_L_BC_type, t.soluteBottoms, t)});
  if (c.Heat) line(t.heatLine, {Pick(c.H_L_BC_type, t.heatBottoms, t)});
  // An empty soil name still prints its layer line, with a blank name.
  for (int i = 1; (c.Water || c.Mode == 2) && i <= c.NumLayer && i <= MaxLayer; ++i)
    line(t.soilLine, {std::to_string(i), c.SoilName[i]});
  o << t.filesHeader << "\n";
  const auto files = FilesNamedBy(c, t);
  if (files.empty()) o << t.noFiles << "\n";
  for (const auto& f : files) line(f.exists ? t.fileOk : t.fileMissing, {f.role, f.path});
  return o.str();
}

}  // namespace tavro
