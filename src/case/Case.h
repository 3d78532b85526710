// One case: everything the program needs to run a prediction, an inverse estimation or an
// irrigation-amount optimisation, with the series a run reads and produces.
// Units: cm, the case's time unit (T_unit seconds), kelvin (0 degC = 273.2 K), fractions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/OffsetArray.h"

namespace tavro {

constexpr int MaxLayer = 5;
constexpr int MaxObs = 5;
constexpr int MaxCells = 500;
// Slots the recent-case list always has (1..12); the list itself may be longer.
constexpr int MaxRecentFiles = 12;
constexpr double AbsoluteZero = 273.2;  // K at 0 degC, as the program has always used

// The settings a case file carries (and the few that belong beside them).
struct CaseSettings {
  CaseSettings() { Z[1] = 0.5; }

  // General
  std::int8_t Mode = 1;  // 1 prediction, 2 inverse estimation, 3 irrigation optimisation
  bool Water = true;
  bool Solute = false;
  bool Heat = false;
  std::string Comment;
  std::string CaseName;  // full path without ".in"
  std::string BaseDir;   // folder of the case
  std::string PlantName = "Default";
  std::string SMHD = "h";

  // Time discretisation (time unit)
  std::int32_t T_unit = 3600;
  double T_end = 240;
  double DT_ini = 0;
  double DT_max = 0;
  double Int_rec = 0.5;
  std::int8_t Rec = 0;
  std::int8_t Rec0 = 0;  // Rec remembered while an estimation switches recording off

  // Positions and grid input (cm)
  double Z_LB = 0;
  OffsetArray<double, -1, 501> Z;  // Z[1]: thickness of the first element until the grid exists
  OffsetArray<double, 0, 501> DZ;
  OffsetArray<std::int8_t, 0, 501> L;
  double DZ_bot = 2.0;
  std::int8_t NumLayer = 1;
  OffsetArray<double, 0, MaxLayer> Z_border;
  OffsetArray<std::string, 0, MaxLayer> SoilName;
  std::int8_t NumObs = 1;
  OffsetArray<double, 0, MaxObs> Z_obs;
  std::int32_t Angle = 0;

  // Numerical detail of water flow
  std::int8_t IterationScheme = 2;  // 0-based: without, once, Celia (1990)
  std::int8_t InterHyCon = 1;       // 0-based: arithmetic (1:3), geometric, mean water content
  double TargetMaxDiff_logP = 1.0;
  double TargetESRErrorW = 0.0001;
  std::int8_t LowerTargetIteration = 3;
  std::int8_t UpperTargetIteration = 7;
  double CriteriaForCeliasIteration = 0.0001;
  std::int8_t ConsiderHysteresis = 1;

  // Water flow: initial and boundary conditions
  std::int8_t IC_type = 1;
  double W_ini = 0;
  double P_ini = 0;
  double P_top_ini = 0;
  bool IniDrying = true;
  std::int8_t U_BC_type = 1;
  double QL_top = 1.0;  // cm per time unit
  double HPond = 0;
  std::int8_t ObsPtIrg = 0;
  double CriticalValue = 0.02;
  double AutoIrgDepth = 1.0;
  std::int8_t L_BC_type = 2;
  double P_bot = 0;
  double HC_filter = 10.0;  // 1/s

  // Atmospheric boundary and heat
  std::int8_t ABC_type = 1;
  double RA = 0;  // s/cm
  double RM = 0;  // s/cm
  double TAir = 298.2;
  double RHAir = 0.4;
  std::int32_t LoadingStartRow = 1;
  double CumTr_ini = 10.0;
  std::int8_t H_L_BC_type = 1;
  double TBot = 298.2;
  double TIni = 298.2;

  // Solute
  std::int8_t CRWM = 0;
  double MPP = 0;
  std::int8_t S_IC_type = 1;
  std::int8_t S_U_BC_type = 1;
  std::int8_t S_L_BC_type = 1;
  std::int8_t S_type = 1;
  std::int8_t S_crust = 0;
  bool CDE_surface_modification = false;
  double C_ini = 0, C_irg = 0, C_bot = 0;
  double Alpha_crys = 0.002;
  double KPU = 0;
  double Ds = 0, Q_irg = 0;

  // Plant (meanings with the plant file)
  double ALAI = 5.0, BLAI = -0.02, AKC = 1.0, BKC = -0.1, CKC = 0.1, ADRT = 35.0, BDRT = -0.04,
         CDRT = 5.0, GRT = 20.0, ZR0 = 2.0, PM50 = -5000.0, PO50 = -5000.0, PM_ = 3.0, BRT = 1.0,
         DRT = 40.0;

  // Inverse parameter estimation
  std::int8_t IPET_type = 2;
  std::int8_t Tensio = 0;
  std::int8_t Independent = 1;
  std::int8_t AddRetData = 0;
  std::int8_t UseOutflowForK = 1;
  std::int8_t UseProfileForK = 0;
  std::int8_t UseFrontForK = 0;
  std::int8_t UseAdditionalHyConData = 0;
  std::int8_t WsatFix = 1, LlambdaFix = 1, SpFix = 1, KsatFix = 1;
  std::int8_t Linked_m = 0, ZetaFix = 0, WrFix = 0, AkFix = 0, BkFix = 0;
  double W_end = 0;
  double T_slicing = 0, Z_slice = 0, W_slice = 0;
  double WFront = 0.05;
  double Duration_ra = 18000;
  std::int8_t MFit_for_RF = 5;
  double OutflowWeight = 1.0;

  // Irrigation-amount optimisation (start time and intensity are T_QL_top[1] and QL_top)
  double WUE = 0.001;
  double PCrop = 1.0;
  double PWater = 0.0001;

  // File names, full paths in memory
  std::string FL_QL_top, FL_P_bot, FL_Clmtc_Con, FL_IniCProfile, FL_C_irg, FL_C_bot, FL_Outflow,
      FL_Profile, FL_Retention, FL_Pressure, FL_HyConData, FL_Front, FL_C_Profile;

  // Numerical-experiment settings: kept while the program runs, never written to a file
  std::int8_t NumExp = 0;
  double LowestPBot = 0;
  double ChgCriteria = 0;  // mm/d
  std::int8_t Multistep = 0;
  double ArtSTEOutflow = 0, ArtSTEEvap = 0, ArtCEVWC = 0, ArtCEPsychro = 0;

  bool operator==(const CaseSettings&) const = default;
};

// Input series loaded from the files a case names.
struct InputSeries {
  OffsetArray<double, 0, 2000> T_P_bot, PBot;
  std::int32_t NumPBotData = 0;
  OffsetArray<double, 0, 2000> T_QL_top, QLtop;
  std::int32_t Num_QLtop_Data = 0;
  OffsetArray<double, 0, 1000> T_C_irg, CIrg, T_C_bot, CBot;
  std::int32_t NumCIrgData = 0, NumCBotData = 0;
  OffsetArray<double, 0, 6000> T_Clm_Con, WV, TA, RHA, PRCP, RS, PR, RG, TP;
  OffsetArray<std::string, 0, 6000> S1, S2;
  std::int32_t NumMetData = 0;  // last line of the climatic file read (1-based)
};

// Measured data of the estimator.
struct MeasuredData {
  OffsetArray<double, 0, 2000> T_outflow, CumOutflow, T_evaporation, CumEvaporation, T_tensio,
      PTens1, PTens2;
  OffsetArray<double, 0, 100> WRetM, PRetM, WKM, LogKM, Weight, ZM, ZMB, ZMS, WM, CM;
  // Derived from up to one point per tensiometer reading.
  OffsetArray<double, 0, 2000> PRet, WRet, K_direct, W_direct, K_direct_P, W_direct_P, T_direct,
      T_direct_P;
  OffsetArray<double, 0, 1000> MeasuredFront;
  std::int32_t NumRetData = 0, NumOutflowData = 0, NumEvapData = 0, NumAddRetData = 0,
               NumSampling = 0, NumFrontData = 0, NumTensioData = 0, NumAddHyConData = 0,
               NumOutflowData_for_DP = 0;
  double Z_LB0 = 0;  // column length (cm) before an estimation cuts it at a tensiometer
};

// Result time series of a run.
struct ResultSeries {
  OffsetArray<double, 0, 6000> Time, CumE, CumT, CumD, CumI, CumQS, QL_bot, Evap, ET, T_front,
      Front;
  using PerObs = OffsetArray<OffsetArray<double, 0, 6000>, 1, MaxObs>;
  PerObs WTime, PTime, CTime, TTime, QLTime, QVTime, AvgWaterContentAbove, MassOfSaltAbove;
  std::int32_t Counter = 0;
};

// Run and interface state kept beside the case.
struct InterfaceState {
  std::int8_t Modified = 0, OriginalModified = 0;
  std::int8_t DialogBox = 0;
  bool GoAhead = false;
  std::int8_t StopCalc = 0;
  std::int8_t AllowPerform = 0;
  std::int8_t AllowRecord = 1;
  std::int8_t Drawing = 0;
  bool FirstExec = false;
  std::int32_t Lang = 1;  // 1 English, 128 Japanese; not reset with the case defaults
  std::string VirtualFile;
  std::string ExeDir, MyDocDir, IniFileName;
  std::string Slash = "/";
  std::string IniDay;  // date of start-up, yyyy-mm-dd
  std::int32_t NAvDT = 1;
  std::int8_t Graph = 0;
  // Recent cases from index 1 (0 stays empty), most recent first; no upper bound.
  std::vector<std::string> RecentFileName = std::vector<std::string>(MaxRecentFiles + 1),
                           RecentComment = std::vector<std::string>(MaxRecentFiles + 1);
};

struct Case : CaseSettings, InputSeries, MeasuredData, ResultSeries, InterfaceState {
  // The start-up defaults. Keeps BaseDir, the folders, Lang and the recent list.
  void SetDefaultValues();
  // The settings part alone, which the case file reads and writes.
  CaseSettings& settings() { return *this; }
  const CaseSettings& settings() const { return *this; }
};

// "s", "min", "h" or "d" for a time unit in seconds ("" for an unknown unit).
std::string TimeUnitLabel(std::int32_t tUnit);
// "st", "nd", "rd" or "th" for the i-th border, observation point or layer.
std::string OrdinalSuffix(int i);

}  // namespace tavro
