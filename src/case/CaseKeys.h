// Key texts of the case information file, exactly as written (inner and trailing blanks
// matter: readers and older files depend on them).
#pragma once

namespace tavro::key {

// Each key holds all the text before the value on its line, including the blank after "=". This
// key is seven bytes long, so on a line that begins with it the value starts at offset 7.
inline constexpr const char* Mode = "Mode = ";
// "water = " is also the end of IC_type, U_BC_type, L_BC_type, C_irg, FL_C_irg and PWater. A line
// carrying any of those keys therefore contains this text too, and only the longer keys in All
// tell such a line apart from a water line.
inline constexpr const char* Water = "water = ";
// This text is the end of S_IC_type, S_U_BC_type, S_L_BC_type and S_type, so it also appears on
// each of those lines.
inline constexpr const char* Solute = "solute = ";
// This text is also the end of H_L_BC_type.
inline constexpr const char* Heat = "heat = ";
inline constexpr const char* PlantName = "name of the plant = ";
inline constexpr const char* Z_LB = "depth of lower boundary = ";
inline constexpr const char* DZ_top = "space increment at the top = ";
inline constexpr const char* DZ_bot = "space increment at the bottom = ";
inline constexpr const char* NumLayer = "number of layer = ";
inline constexpr const char* NumObs = "number of observation point = ";
inline constexpr const char* T_unit = "unit of time = ";
inline constexpr const char* T_end = "final time = ";
inline constexpr const char* DT_ini = "initial time increment = ";
inline constexpr const char* DT_max = "maximum time increment = ";
inline constexpr const char* Int_rec = "interval of report = ";
inline constexpr const char* Rec = "record profiles at the interval = ";
inline constexpr const char* IterationScheme = "handling of water capacity = ";
inline constexpr const char* InterHyCon = "method for giving interblock conductivity = ";
inline constexpr const char* TargetMaxDiff_logP =
    "maximum permissible difference of pressure head in a time step = ";
// Two blanks follow "budget" in this key. A line with a single blank there does not contain this
// text.
inline constexpr const char* TargetESRErrorW =
    "target relative error in water budget  at each time step = ";
// The lower and upper keys differ only in their first word, and neither contains the other.
inline constexpr const char* LowerTargetIteration =
    "lower boundary of target range for Celia's iteration = ";
inline constexpr const char* UpperTargetIteration =
    "upper boundary of target range for Celia's iteration = ";
inline constexpr const char* Angle = "angle of soil surface = ";
inline constexpr const char* CriteriaForCeliasIteration = "criteria for Celia's iteration = ";
inline constexpr const char* ConsiderHysteresis = "consider hysteresis = ";
inline constexpr const char* IC_type = "type of initial condition for water = ";
inline constexpr const char* U_BC_type = "type of upper boundary condition for water = ";
inline constexpr const char* L_BC_type = "type of lower boundary condition for water = ";
inline constexpr const char* W_ini = "initial volumetric water content = ";
inline constexpr const char* P_ini = "initial pressure head(cm) = ";
// Dropping "initial " from this key leaves HPond's whole text, so every line with this key also
// contains HPond's key.
inline constexpr const char* P_top_ini = "initial pressure head(cm) at the top = ";
inline constexpr const char* ProfileIC = "file name for water content profile = ";
// FL_QL_top does not contain this text despite the shared words, because it goes on with "at the
// soil surface" instead of "at the top".
inline constexpr const char* QL_top = "solution flux at the top = ";
// A search for this text also hits lines that carry P_top_ini. The longer key in All is what tells
// such a line apart.
inline constexpr const char* HPond = "pressure head(cm) at the top = ";
inline constexpr const char* ObsPtIrg = "observation point for automatic irrigation = ";
inline constexpr const char* AutoIrgDepth = "depth of automatic irrigation at each time = ";
inline constexpr const char* CriticalValue = "critical value for automatic irrigation = ";
inline constexpr const char* FL_QL_top = "file name for solution flux at the soil surface = ";
inline constexpr const char* P_bot = "pressure head(cm) at the bottom = ";
inline constexpr const char* HC_filter = "hydraulic conductance of the filter = ";
inline constexpr const char* FL_ProfileIni = "file name for initial VWC profile = ";
inline constexpr const char* FL_P_bot = "file name for lower pressure head change = ";
inline constexpr const char* FL_Outflow = "file name for measured outflow data = ";
inline constexpr const char* IniDrying = "initially drying? = ";
inline constexpr const char* ABC_type = "type of A.B.C. = ";
inline constexpr const char* RA = "aerodynamic resistance = ";
inline constexpr const char* RM = "mulch resistance = ";
inline constexpr const char* TAir = "temperature of air = ";
inline constexpr const char* RHAir = "relative humidity of air = ";
inline constexpr const char* FL_EvapRate = "file name for measured evaporation rate = ";
inline constexpr const char* FL_Climate = "file name for climatic condition = ";
inline constexpr const char* LoadingStartRow = "row number at which loading starts = ";
inline constexpr const char* CumTr_ini = "initial cumulative transpiration = ";
inline constexpr const char* CRWM = "Convective Random Walk Model = ";
inline constexpr const char* MPP = "mass simulated by a particle = ";
inline constexpr const char* S_IC_type = "type of initial condition for solute = ";
inline constexpr const char* S_U_BC_type = "type of upper boundary condition for solute = ";
inline constexpr const char* S_L_BC_type = "type of lower boundary condition for solute = ";
inline constexpr const char* S_type = "type of solute = ";
inline constexpr const char* S_crust = "salty crust resistance = ";
inline constexpr const char* CDE_surface_modification = "Apply surface modification for CDE? = ";
// The spelling "concentraion" belongs to the key; a line spelled "concentration" does not contain
// it.
inline constexpr const char* C_ini = "initial concentraion = ";
// FL_C_irg is this text with "file name for " in front of it, and this text itself ends with
// Water's "water = ". A line can therefore contain up to three keys' texts.
inline constexpr const char* C_irg = "concentration of irrigation water = ";
// FL_C_bot is this text with "file name for " put in front of it.
inline constexpr const char* C_bot = "concentration at the lower boundary = ";
inline constexpr const char* Alpha_crys = "crystallization rate constant = ";
inline constexpr const char* KPU = "uptake rate = ";
// This key ends at "=" with no blank after it, unlike most keys. A blank written after "="
// therefore lies outside the key's 24 bytes and comes before the value.
inline constexpr const char* Ds = "dispersion coefficient =";
inline constexpr const char* Q_irg = "water flux = ";
inline constexpr const char* FL_IniCProfile = "file name for initial concentration profile = ";
inline constexpr const char* FL_C_irg = "file name for concentration of irrigation water = ";
inline constexpr const char* FL_C_bot = "file name for concentration at the lower boundary = ";
inline constexpr const char* H_L_BC_type = "type of lower boundary condition for heat = ";
inline constexpr const char* TBot = "temperature at the lower boundary = ";
inline constexpr const char* TIni = "initial temperature = ";
inline constexpr const char* IPET_type = "type of I.P.E. = ";
inline constexpr const char* Tensio = "use of tensiometer = ";
inline constexpr const char* UseOutflowForK =
    "use of outflow data for estimating hydraulic conductivity function = ";
inline constexpr const char* AddRetData = "use of additional retention data = ";
inline constexpr const char* T_slicing = "Time when the slicing was performed = ";
// This key also ends at "=" without a trailing blank, so it is 31 bytes long and any blank after
// it comes before the value.
inline constexpr const char* Z_slice = "Thickness of the sliced layer =";
inline constexpr const char* W_slice = "V.W.C. of the sliced layer = ";
inline constexpr const char* FL_C_Profile = "file name for concentration profile = ";
// The spelling "independet" is part of the key text.
inline constexpr const char* Independent = "independet determination of the retention curve = ";
inline constexpr const char* W_end = "volumetric water content at the end = ";
// The keys from here to BkFix, except Linked_m, start with "fixation of ". Only the text after
// that prefix tells them apart.
inline constexpr const char* WsatFix = "fixation of saturated volumetric water content = ";
inline constexpr const char* LlambdaFix = "fixation of pressure head(cm) at oven dry = ";
inline constexpr const char* Linked_m = "linkage of m to n = ";
inline constexpr const char* SpFix =
    "fixation of weighting factor in the bimodal retention function = ";
inline constexpr const char* ZetaFix = "fixation of zeta in the retention function = ";
inline constexpr const char* WrFix = "fixation of resident water content = ";
inline constexpr const char* KsatFix = "fixation of saturated hydraulic conductivity = ";
// AkFix and BkFix differ only in the first letter after "fixation of ".
inline constexpr const char* AkFix =
    "fixation of ak value in the hydraulic conductivity function = ";
inline constexpr const char* BkFix =
    "fixation of bk value in the hydraulic conductivity function = ";
// This key differs from FL_EvapRate only in its last word before " = ", so both texts must be kept
// distinct.
inline constexpr const char* FL_EvapData = "file name for measured evaporation data = ";
inline constexpr const char* UseAdditionalHyConData =
    "use of additional hydraulic conductivity data = ";
inline constexpr const char* FL_HyConData =
    "file name for additional hydraulic conductivity data = ";
inline constexpr const char* FL_Pressure =
    "file name for pressure head measured by the tensiometer = ";
// This key shares "water content profile = " with ProfileIC but does not contain ProfileIC's text,
// because "measured " comes between "for" and "water".
inline constexpr const char* FL_ProfileMeasured = "file name for measured water content profile = ";
inline constexpr const char* FL_Retention = "file name for additional retention data = ";
inline constexpr const char* UseFrontForK =
    "use of infiltrating front for estimating hydraulic conductivity function = ";
inline constexpr const char* UseProfileForK =
    "use of final water content profile for estimating hydraulic conductivity function = ";
// The spelling "cumutlative" is part of the key text.
inline constexpr const char* FL_CumInfil = "file name for cumutlative infiltration = ";
inline constexpr const char* FL_Front = "file name for depth of infiltrating front = ";
// This is the only key with non-ASCII bytes. Theta takes two bytes, so the key is one byte longer
// than its count of characters.
inline constexpr const char* WFront = "\xCE\xB8 of the wetting front = ";  // theta, UTF-8
inline constexpr const char* Duration_ra = "duration of ra determination = ";
inline constexpr const char* WUE = "water use efficiency = ";
inline constexpr const char* PCrop = "price of crop = ";
// This key ends with Water's text "water = ", like the condition and irrigation keys listed there.
inline constexpr const char* PWater = "price of water = ";
// Neither of the last two keys contains another key's text, and no other key contains theirs.
inline constexpr const char* IrgStart = "irrigation start time = ";
inline constexpr const char* IrgIntensity = "irrigation intensity = ";

// Every key above, for telling a line that carries another key from one that merely
// contains a key's text.
inline constexpr const char* All[] = {
    Mode, Water, Solute, Heat, PlantName, Z_LB, DZ_top, DZ_bot, NumLayer, NumObs, T_unit, T_end,
    DT_ini, DT_max, Int_rec, Rec, IterationScheme, InterHyCon, TargetMaxDiff_logP,
    TargetESRErrorW, LowerTargetIteration, UpperTargetIteration, Angle,
    CriteriaForCeliasIteration, ConsiderHysteresis, IC_type, U_BC_type, L_BC_type, W_ini, P_ini,
    P_top_ini, ProfileIC, QL_top, HPond, ObsPtIrg, AutoIrgDepth, CriticalValue, FL_QL_top,
    P_bot, HC_filter, FL_ProfileIni, FL_P_bot, FL_Outflow, IniDrying, ABC_type, RA, RM, TAir,
    RHAir, FL_EvapRate, FL_Climate, LoadingStartRow, CumTr_ini, CRWM, MPP, S_IC_type,
    S_U_BC_type, S_L_BC_type, S_type, S_crust, CDE_surface_modification, C_ini, C_irg, C_bot,
    Alpha_crys, KPU, Ds, Q_irg, FL_IniCProfile, FL_C_irg, FL_C_bot, H_L_BC_type, TBot, TIni,
    IPET_type, Tensio, UseOutflowForK, AddRetData, T_slicing, Z_slice, W_slice, FL_C_Profile,
    Independent, W_end, WsatFix, LlambdaFix, Linked_m, SpFix, ZetaFix, WrFix, KsatFix, AkFix,
    BkFix, FL_EvapData, UseAdditionalHyConData, FL_HyConData, FL_Pressure, FL_ProfileMeasured,
    FL_Retention, UseFrontForK, UseProfileForK, FL_CumInfil, FL_Front, WFront, Duration_ra, WUE,
    PCrop, PWater, IrgStart, IrgIntensity
};

}  // namespace tavro::key
