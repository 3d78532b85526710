/*
 * Resets a case to its start-up settings and gives the labels that the case file's keys and the
 * time-unit text are built from.
 */
#include "case/Case.h"

#include <ctime>

namespace tavro {

namespace {
std::string Today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's tm; the yyyy-mm-dd text needs 11 of buf's 16 bytes.
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}
}  // namespace

void Case::SetDefaultValues() {
  // The settings are copied before the reset so the kept fields can be restored. InterfaceState
  // fields other than AllowRecord, NAvDT, Graph and IniDay are left alone, and so are all series.
  const CaseSettings keep = settings();
  settings() = CaseSettings{};
  BaseDir = keep.BaseDir;
  // The numerical detail belongs to the simulator and keeps its values between cases;
  // so do the numerical-experiment settings, which live until the program ends.
  IterationScheme = keep.IterationScheme;
  InterHyCon = keep.InterHyCon;
  TargetMaxDiff_logP = keep.TargetMaxDiff_logP;
  TargetESRErrorW = keep.TargetESRErrorW;
  LowerTargetIteration = keep.LowerTargetIteration;
  UpperTargetIteration = keep.UpperTargetIteration;
  CriteriaForCeliasIteration = keep.CriteriaForCeliasIteration;
  ConsiderHysteresis = keep.ConsiderHysteresis;
  NumExp = keep.NumExp;
  LowestPBot = keep.LowestPBot;
  ChgCriteria = keep.ChgCriteria;
  Multistep = keep.Multistep;
  ArtSTEOutflow = keep.ArtSTEOutflow;
  ArtSTEEvap = keep.ArtSTEEvap;
  ArtCEVWC = keep.ArtCEVWC;
  ArtCEPsychro = keep.ArtCEPsychro;

  // For example, BaseDir "cases" gives "cases/Untitled".
  CaseName = BaseDir + "/" + "Untitled";
  AllowRecord = 1;
  NAvDT = 1;
  Graph = 0;
  IniDay = Today();
}

std::string TimeUnitLabel(std::int32_t tUnit) {
  switch (tUnit) {
    case 1: return "s";
    case 60: return "min";
    case 3600: return "h";
    case 86400: return "d";
    default: return "";
  }
}

std::string OrdinalSuffix(int i) {
  // Only 1, 2 and 3 get their own suffix; zero or less gives "st", and 4 and up give "th".
  if (i <= 1) return "st";
  if (i == 2) return "nd";
  if (i == 3) return "rd";
  return "th";
}

}  // namespace tavro
