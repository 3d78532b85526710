#include "case/CaseSummary.h"

#include <filesystem>
#include <sstream>

#include "util/NumberFormat.h"

namespace tavro {

namespace {

const char* Pick(int code, std::initializer_list<const char*> names, int first = 1) {
  int i = first;
  for (const char* n : names) {
    if (i++ == code) return n;
  }
  return "unknown";
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// A soil or plant file is taken from the case folder, or else from the library.
std::string LibraryOrCase(const Case& c, const std::string& library, const std::string& name,
                          const std::string& ext) {
  const std::string local = c.BaseDir + "/" + name + ext;
  if (Exists(local)) return local;
  return c.ExeDir + "/" + library + "/" + name + ext;
}

}  // namespace

std::vector<NamedFile> FilesNamedBy(const Case& c) {
  std::vector<NamedFile> files;
  auto add = [&](const std::string& role, const std::string& path) {
    if (!path.empty()) files.push_back({role, path, Exists(path)});
  };
  if (c.Water || c.Mode == 2)
    for (int i = 1; i <= c.NumLayer && i <= MaxLayer; ++i)
      if (!c.SoilName[i].empty())  // a layer without a soil names no file
        add("soil of layer " + std::to_string(i), LibraryOrCase(c, "Soils", c.SoilName[i], ".dat"));
  // An empty plant name is bare soil: no crop, no plant file.
  if (c.ABC_type >= 4 && !c.PlantName.empty())
    add("plant", LibraryOrCase(c, "PlantProperties", c.PlantName, ".dat"));
  add("surface flux series", c.FL_QL_top);
  add("bottom pressure-head series", c.FL_P_bot);
  add("climatic data / evaporation", c.FL_Clmtc_Con);
  add("initial concentration profile", c.FL_IniCProfile);
  add("concentration of irrigation water", c.FL_C_irg);
  add("concentration at the bottom", c.FL_C_bot);
  add("bottom flux / outflow / infiltration", c.FL_Outflow);
  add("water content profile", c.FL_Profile);
  add("additional retention data", c.FL_Retention);
  add("tensiometer readings", c.FL_Pressure);
  add("additional conductivity data", c.FL_HyConData);
  add("infiltrating front", c.FL_Front);
  add("measured concentration profile", c.FL_C_Profile);
  return files;
}

std::string CaseSummary(const Case& c) {
  std::ostringstream o;
  const std::string u = TimeUnitLabel(c.T_unit);
  o << "Case:        " << c.CaseName << ".in\n";
  if (!c.Comment.empty()) o << "Description: " << c.Comment << "\n";
  o << "Objective:   "
    << Pick(c.Mode, {"prediction", "inverse parameter estimation",
                     "optimization of irrigation amount"})
    << "\n";
  o << "Processes:   water " << (c.Water ? "on" : "off") << ", solute "
    << (c.Solute ? "on" : "off") << ", heat " << (c.Heat ? "on" : "off") << "\n";
  o << "Column:      " << FloatToStr(c.Z_LB) << " cm, " << int(c.NumLayer) << " layer(s)";
  for (int i = 1; i < c.NumLayer && i <= MaxLayer; ++i)
    o << (i == 1 ? ", borders at " : ", ") << FloatToStr(c.Z_border[i]) << " cm";
  o << "\n";
  o << "Grid:        first element " << FloatToStr(c.Z[1]) << " cm, bottom element "
    << FloatToStr(c.DZ_bot) << " cm\n";
  o << "Observation: " << int(c.NumObs) << " point(s)";
  for (int i = 1; i <= c.NumObs && i <= MaxObs; ++i)
    o << (i == 1 ? " at " : ", ") << FloatToStr(c.Z_obs[i]) << " cm";
  o << "\n";
  o << "Time:        unit " << c.T_unit << " s (" << u << "), end " << FloatToStr(c.T_end)
    << " " << u << ", report every " << FloatToStr(c.Int_rec) << " " << u << "\n";
  if (c.Water || c.Mode == 2) {
    o << "Water:       initial "
      << Pick(c.IC_type, {"uniform water content", "uniform pressure head", "static profile",
                          "water content profile from a file"})
      << "; top "
      << Pick(c.U_BC_type, {"constant flux", "constant pressure head (ponding)",
                            "variable flux from a file", "atmospheric"})
      << "; bottom "
      << Pick(c.L_BC_type, {"constant pressure head", "gravitational flow (unit gradient)",
                            "impermeable", "variable pressure head", "variable flux",
                            "seepage face"})
      << "\n";
    o << "Atmosphere:  "
      << Pick(c.ABC_type, {"non-evaporative", "constant condition",
                           "prescribed cumulative evaporation", "variable condition (file)",
                           "prescribed potential transpiration"})
      << "\n";
  }
  if (c.Solute)
    o << "Solute:      " << Pick(c.CRWM, {"convection-dispersion", "random walk"}, 0) << ", "
      << Pick(c.S_type, {"NaCl", "CaCl2", "KCl"}) << "; bottom "
      << Pick(c.S_L_BC_type, {"constant concentration", "variable concentration",
                              "zero gradient"})
      << "\n";
  if (c.Heat)
    o << "Heat:        bottom "
      << Pick(c.H_L_BC_type, {"constant temperature", "zero temperature gradient"}) << "\n";
  for (int i = 1; (c.Water || c.Mode == 2) && i <= c.NumLayer && i <= MaxLayer; ++i)
    o << "Soil " << i << ":      " << c.SoilName[i] << "\n";
  o << "Files named by the case:\n";
  const auto files = FilesNamedBy(c);
  if (files.empty()) o << "  (none)\n";
  for (const auto& f : files)
    o << "  " << (f.exists ? "ok       " : "MISSING  ") << f.role << ": " << f.path << "\n";
  return o.str();
}

}  // namespace tavro
