// A short, readable account of a case: what `tavro1d check` prints and the window shows
// behind the wizard.
#pragma once

#include <string>
#include <vector>

#include "case/Case.h"

namespace tavro {

struct NamedFile {
  std::string role;  // what the case uses it for
  std::string path;  // full name
  bool exists = false;
};

// The words of the summary, English by default; the window passes its language's.
// "%1", "%2" … stand for the values in the order the comment gives.
struct CaseSummaryTexts {
  std::string caseLine = "Case:        %1";         // file
  std::string descriptionLine = "Description: %1";  // comment
  std::string objectiveLine = "Objective:   %1";
  std::vector<std::string> objectives = {"prediction", "inverse parameter estimation",
                                         "optimization of irrigation amount"};
  std::string processesLine = "Processes:   water %1, solute %2, heat %3";  // on/off
  std::string on = "on", off = "off";
  std::string columnLine = "Column:      %1 cm, %2 layer(s)%3";  // depth, layers, borders
  std::string borders = ", borders at %1";                       // "a cm, b cm"
  std::string gridLine = "Grid:        first element %1 cm, bottom element %2 cm";
  std::string observationLine = "Observation: %1 point(s)%2";  // count, depths
  std::string depthsAt = " at %1";
  std::string timeLine = "Time:        unit %1 s (%2), end %3 %2, report every %4 %2";
  std::string waterLine = "Water:       initial %1; top %2; bottom %3";
  std::vector<std::string> initialConditions = {"uniform water content", "uniform pressure head",
                                                "static profile",
                                                "water content profile from a file"};
  std::vector<std::string> topConditions = {"constant flux", "constant pressure head (ponding)",
                                            "variable flux from a file", "atmospheric"};
  std::vector<std::string> bottomConditions = {
      "constant pressure head", "gravitational flow (unit gradient)", "impermeable",
      "variable pressure head", "variable flux", "seepage face"};
  std::string atmosphereLine = "Atmosphere:  %1";
  std::vector<std::string> atmospheres = {
      "non-evaporative", "constant condition", "prescribed cumulative evaporation",
      "variable condition (file)", "prescribed potential transpiration"};
  std::string soluteLine = "Solute:      %1, %2; bottom %3";  // model, salt, bottom
  std::vector<std::string> soluteModels = {"convection-dispersion", "random walk"};
  std::vector<std::string> soluteBottoms = {"constant concentration", "variable concentration",
                                            "zero gradient"};
  std::string heatLine = "Heat:        bottom %1";
  std::vector<std::string> heatBottoms = {"constant temperature", "zero temperature gradient"};
  std::string soilLine = "Soil %1:      %2";  // layer, soil name
  std::string filesHeader = "Files named by the case:";
  std::string noFiles = "  (none)";
  std::string fileOk = "  ok       %1: %2";  // role, path
  std::string fileMissing = "  MISSING  %1: %2";
  std::string unknown = "unknown";
  // Roles of the named files, in the order FilesNamedBy lists them ("%1": layer).
  std::vector<std::string> roles = {"soil of layer %1",
                                    "plant",
                                    "surface flux series",
                                    "bottom pressure-head series",
                                    "climatic data / evaporation",
                                    "initial concentration profile",
                                    "concentration of irrigation water",
                                    "concentration at the bottom",
                                    "bottom flux / outflow / infiltration",
                                    "water content profile",
                                    "additional retention data",
                                    "tensiometer readings",
                                    "additional conductivity data",
                                    "infiltrating front",
                                    "measured concentration profile"};
};

// `text` with "%1" … "%9" replaced by `values` in one pass.
std::string FillText(const std::string& text, const std::vector<std::string>& values);

// Every file the case names (data series, soil files, the plant file), with existence.
std::vector<NamedFile> FilesNamedBy(const Case& c, const CaseSummaryTexts& texts = {});

std::string CaseSummary(const Case& c, const CaseSummaryTexts& texts = {});

}  // namespace tavro
