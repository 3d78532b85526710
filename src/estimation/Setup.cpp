// Set-up of an estimation: the measured data of each experiment type, the retention points
// derived from the experiment, and the files that show what was read.
#include <algorithm>
#include <cmath>

#include "case/CaseKeys.h"
#include "estimation/MeasuredData.h"
#include "estimation/ParamEstimator.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {

std::string F(const char* picture, double v) { return FormatFloat(picture, v); }

// A case-file key as a message names it: without its " = ".
std::string KeyName(std::string_view key) { return std::string(Trim(key.substr(0, key.rfind('=')))); }

// Rows of a file into (t, v) from index `first`, at most up to the arrays' end.
template <class A, class B>
int Store(const std::string& file, const std::vector<MeasuredRow>& rows, A& t, B& v, int first,
          const std::string& what) {
  // The bound is the number of slots from `first` up to the smaller upper index of the two arrays,
  // because the loop writes rows.size() consecutive slots starting at `first`. For example, both
  // hi = 500 allow 500 rows with first = 1 and 501 rows with first = 0.
  CheckCapacity(file, rows, static_cast<size_t>(std::min(A::hi, B::hi) - first + 1), what);
  // k ends on the last index written, so the return value is a count only when first = 1. With
  // first = 0 it is the last index (three rows give 2), and no rows give first - 1.
  int k = first - 1;
  for (const auto& r : rows) {
    ++k;
    t[k] = r.v[0];
    v[k] = r.v[1];
  }
  return k;
}

// Rows up to the first whose time goes back (a second run appended to the file).
std::vector<MeasuredRow> UntilTimeGoesBack(std::vector<MeasuredRow> rows) {
  // Each time is compared with the one before it. Times 0, 5, 10, 3, 8 keep the first three rows;
  // equal times do not cut the list.
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].v[0] < rows[i - 1].v[0]) {
      rows.resize(i);
      break;
    }
  return rows;
}

// Rows before the first whose column `col` is 0 (an end mark).
std::vector<MeasuredRow> UntilZero(std::vector<MeasuredRow> rows, int col) {
  // Only an exact 0 ends the list, and that row is dropped as well. A 0 in the first row leaves
  // nothing.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].v[static_cast<size_t>(col)] == 0) {
      rows.resize(i);
      break;
    }
  return rows;
}

template <class A>
double LastTime(const A& t, int n) {
  // Takes the largest of t[1..n] rather than t[n], so unordered times still give the end. Index 0
  // is never read, and n = 0 returns t[1] as it is.
  double m = t[1];
  for (int i = 1; i <= n; ++i) m = std::max(m, t[i]);
  return m;
}

}  // namespace

void TParamEstimator::LoadMeasuredData() {
  Case& c = *c_;
  // Bottom heads and outflow are read first because the type 2 points below index CumOutflow by
  // NumOutflowData. A failure set by LoadByType stops all further reading.
  LoadByType();
  if (!failure_.empty()) return;
  // Additional retention data; two places stay free for the points derived from the
  // experiment itself.
  if ((c.IPET_type == 1 || c.AddRetData == 1) && !c.FL_Retention.empty()) {
    // A row whose column 0 equals 0 ends the retention list.
    const auto rows = UntilZero(ReadMeasuredRows(c.FL_Retention, 2), 0);
    CheckCapacity(c.FL_Retention, rows, c.WRetM.hi - 2, "retention data");
    c.NumAddRetData = 0;
    for (const auto& r : rows) {
      ++c.NumAddRetData;
      c.WRetM[c.NumAddRetData] = r.v[0];
      c.PRetM[c.NumAddRetData] = r.v[1];
    }
  } else {
    c.NumAddRetData = 0;
  }
  // Type 3 and any type not listed read nothing more here.
  switch (c.IPET_type) {
    case 1:
      // Argument 2 selects the fixed 3600 s window for the resistance estimate.
      PrepareCumulativeEvaporation(2);
      if (c.UseAdditionalHyConData == 1 && !c.FL_HyConData.empty()) {
        const auto rows = ReadMeasuredRows(c.FL_HyConData, 2);
        CheckCapacity(c.FL_HyConData, rows, c.WKM.hi, "conductivity data");
        c.NumAddHyConData = 0;
        for (const auto& r : rows) {
          // The negated test also rejects NaN, since every comparison with NaN is false, so log10
          // below only ever receives a positive value.
          if (!(r.v[1] > 0))
            throw FileError(c.FL_HyConData + ":" + std::to_string(r.line) + ": conductivity " +
                            FloatToStr(r.v[1]) + " cm/s is not positive");
          ++c.NumAddHyConData;
          c.WKM[c.NumAddHyConData] = r.v[0];
          c.LogKM[c.NumAddHyConData] = std::log10(r.v[1]);
        }
      }
      break;
    case 2: {
      c.CumEvaporation[0] = 0;
      if (c.Tensio >= 1) LoadTensiometerReadings();
      if (c.Independent != 1) {
        // The derived points go directly after the additional data, into the two slots kept free.
        // NumAddRetData itself does not change; appendedRet_ records whether one or two points
        // were added.
        appendedRet_ = c.Tensio >= 1 ? 2 : 1;
        int k = c.NumAddRetData;
        if (c.Tensio >= 1) {
          ++k;
          c.PRetM[k] = c.PTens1[c.NumTensioData];
          c.WRetM[k] = c.W_end;
        }
        ++k;
        // Head at mid column. Z_LB = 10 with P_top_ini = -8 gives -3; P_top_ini = -3 gives +2,
        // which is replaced by -1.1.
        const double p = c.Z_LB / 2 + c.P_top_ini;
        c.PRetM[k] = p > 0 ? -1.1 : p;
        // Content before drainage is the total outflow spread over the column plus W_end, e.g. 1.2
        // cm / 10 cm + 0.30 = 0.42.
        c.WRetM[k] = c.CumOutflow[c.NumOutflowData] / c.Z_LB + c.W_end;
      }
      break;
    }
    case 4:
      LoadTensiometerReadings();
      // Argument 3 takes the window from Duration_ra. LoadByType left NumOutflowData at 0 for this
      // type.
      PrepareCumulativeEvaporation(3);
      // Evaporation is copied into the outflow arrays, negated and including index 0, so code that
      // reads outflow sees this loss as negative outflow.
      for (int i = 0; i <= c.NumEvapData; ++i) {
        c.T_outflow[i] = c.T_evaporation[i];
        c.CumOutflow[i] = -c.CumEvaporation[i];
      }
      c.NumOutflowData = c.NumEvapData;
      break;
    case 5:
      c.NumFrontData = 0;
      if (!c.FL_Front.empty()) {
        const auto rows = ReadMeasuredRows(c.FL_Front, 2);
        CheckCapacity(c.FL_Front, rows, c.MeasuredFront.hi, "front positions");
        for (const auto& r : rows) {
          ++c.NumFrontData;
          c.T_front[c.NumFrontData] = r.v[0];
          c.MeasuredFront[c.NumFrontData] = r.v[1];
        }
      }
      c.NumSampling = 0;
      if (!c.FL_Profile.empty()) LoadMeasuredWaterContentProfile();
      break;
    case 6:
      LoadTensiometerReadings();
      break;
    default:
      break;
  }
}

void TParamEstimator::LoadByType() {
  Case& c = *c_;
  const int t = c.IPET_type;
  // Types 1 to 3 read bottom heads and outflow, type 4 reads neither, and types 5 and 6 read only
  // outflow.
  if (t >= 1 && t <= 3) {
    c.NumPBotData = 0;
    if (!c.FL_P_bot.empty()) {
      const auto rows = ReadMeasuredRows(c.FL_P_bot, 2);
      // Store starts at index 0 here, so NumPBotData is the last index rather than the number of
      // rows.
      c.NumPBotData = Store(c.FL_P_bot, rows, c.T_P_bot, c.PBot, 0, "bottom pressure heads");
      if (t == 3) {
        // 1e11 stands when no head in indices 0..NumPBotData exceeds P_Bot_Limit; otherwise
        // T_Limit is the time of the first head that does.
        T_Limit = 1e11;
        for (int i = 0; i <= c.NumPBotData; ++i)
          if (c.PBot[i] > P_Bot_Limit) {
            T_Limit = c.T_P_bot[i];
            break;
          }
      }
      // A last bottom head above 10 cm stops set-up before the outflow file is read.
      if (t == 2 && c.PBot[c.NumPBotData] > 10) {
        failure_ = Msg[2] + " (" + c.FL_P_bot + ": last pressure head " +
                   FloatToStr(c.PBot[c.NumPBotData]) + " cm)";
        return;
      }
    }
    if (!c.FL_Outflow.empty()) LoadOutflowData();
    // Because of the && order, host_.confirm is asked only for type 2 when the final outflow is
    // beyond 10 cm in either direction. Declining sets failure_.
    if (t == 2 && std::fabs(c.CumOutflow[c.NumOutflowData]) > 10 && !host_.confirm(Msg[3])) {
      failure_ = "Please correct unit of the datafile and retry. (" + c.FL_Outflow +
                 ": final cumulative outflow " + FloatToStr(c.CumOutflow[c.NumOutflowData]) +
                 " cm)";
      return;
    }
  } else if (t == 4) {
    c.NumPBotData = 0;
    c.NumOutflowData = 0;
  } else if (t == 5 || t == 6) {
    c.NumPBotData = 0;
    LoadOutflowData();
  }
}

void TParamEstimator::LoadOutflowData() {
  Case& c = *c_;
  const auto rows = UntilTimeGoesBack(ReadMeasuredRows(c.FL_Outflow, 2));
  // Rows are stored from index 1, so NumOutflowData is the row count.
  c.NumOutflowData = Store(c.FL_Outflow, rows, c.T_outflow, c.CumOutflow, 1, "outflow data");
  c.T_outflow[0] = c.CumOutflow[0] = 0;  // nothing has flowed at the start
  // Every read value is scaled by SN. Index 0 keeps the zero start, which DeriveRetentionPoints
  // reads as CumOutflow[m - 1] when m = 1.
  for (int i = 1; i <= c.NumOutflowData; ++i) c.CumOutflow[i] *= SN;
  c.T_end = LastTime(c.T_outflow, c.NumOutflowData);
}

void TParamEstimator::LoadTensiometerReadings() {
  Case& c = *c_;
  // A third column is needed for a second tensiometer (Tensio == 2), or for type 6, where it holds
  // each point's water content.
  const bool third = c.Tensio == 2 || c.IPET_type == 6;
  if (c.FL_Pressure.empty())
    throw FileError(c.CaseName + ".in: the tensiometer readings need a file; \"" +
                    KeyName(key::FL_Pressure) + "\" names none");
  const auto rows = ReadMeasuredRows(c.FL_Pressure, third ? 3 : 2);
  CheckCapacity(c.FL_Pressure, rows, c.T_tensio.hi - 1, "tensiometer readings");
  c.NumTensioData = 0;
  for (const auto& r : rows) {
    const int k = ++c.NumTensioData;
    c.T_tensio[k] = r.v[0];
    c.PTens1[k] = r.v[1];
    if (c.Tensio == 2) c.PTens2[k] = r.v[2];
    if (c.IPET_type == 6) {
      // For type 6 each reading also becomes a retention point, with column 2 as its head and
      // column 3 as its content. DeriveRetentionPoints then only copies the count.
      c.PRet[k] = r.v[1];
      c.WRet[k] = r.v[2];
    }
  }
  // For type 4 this end time is replaced by the evaporation end when PrepareCumulativeEvaporation
  // later runs with ABC_type 2.
  c.T_end = LastTime(c.T_tensio, c.NumTensioData);
}

void TParamEstimator::LoadMeasuredCumulativeEvaporation() {
  Case& c = *c_;
  const auto rows = ReadMeasuredRows(c.FL_Clmtc_Con, 2);
  c.NumEvapData = Store(c.FL_Clmtc_Con, rows, c.T_evaporation, c.CumEvaporation, 1,
                        "evaporation data");
  // Evaporation times are shifted to start where the outflow record ended. For example, a last
  // outflow time of 48 and a row at 50 give 2.
  if (c.UseOutflowForK == 0)
    for (int i = 1; i <= c.NumEvapData; ++i) c.T_evaporation[i] -= c.T_outflow[c.NumOutflowData];
}

void TParamEstimator::PrepareCumulativeEvaporation(int n) {
  Case& c = *c_;
  LoadMeasuredCumulativeEvaporation();
  if (c.ABC_type != 2) return;
  c.T_end = LastTime(c.T_evaporation, c.NumEvapData);
  // An RA of 0 or 999 asks for an estimate; any other value is kept.
  if (c.RA == 0 || c.RA == 999) {
    // Aerodynamic resistance from the early evaporation rate (s/cm).
    const double window = n == 2 ? 3600 : c.Duration_ra;  // s
    // i is the last row j >= 3 that lies within the window after row 1, and never less than 2.
    // With T_unit = 60 and times 0, 20, 40, 60, 80, a 3600 s window gives i = 4, the row at 60.
    int i = 2;
    for (int j = 3; j <= c.NumEvapData; ++j)
      if ((c.T_evaporation[j] - c.T_evaporation[1]) * c.T_unit <= window) i = j;
    const double dt = c.T_evaporation[i] - c.T_evaporation[1];
    // Dividing by T_unit turns the rate per time unit into cm per second. Equal times give 0, and
    // a rate of 0 or less leaves RA unchanged.
    const double e = dt != 0 ? (c.CumEvaporation[i] - c.CumEvaporation[1]) / dt / c.T_unit : 0;
    if (e > 0) {
      const double ta = c.TAir;
      c.RA = (2.704e-8 * ta * ta - 1.4722e-5 * ta + 0.0020093) * (1 - c.RHAir) / e /
             (1 + 0.005 * c.C_ini);
    }
  }
  if (c.FL_Profile.empty()) return;
  // W_end is stored water divided by column length. Slice bottoms at 2 and 5 cm with contents 0.3
  // and 0.2 store 1.2 cm, so Z_LB = 5 gives 0.24.
  c.W_end = LoadMeasuredWaterContentProfile() / c.Z_LB;
}

double TParamEstimator::LoadMeasuredWaterContentProfile() {
  Case& c = *c_;
  // For types 1 and 4, column 0 is the bottom depth of a slice and a 0 ends the list. For other
  // types it is the depth of a point sample.
  const bool slices = c.IPET_type == 1 || c.IPET_type == 4;
  auto rows = ReadMeasuredRows(c.FL_Profile, 2);
  if (slices) rows = UntilZero(std::move(rows), 0);
  CheckCapacity(c.FL_Profile, rows, c.WM.hi, "profile samples");
  c.NumSampling = 0;
  double stored = 0;
  c.ZMB[0] = 0;
  for (const auto& r : rows) {
    const int k = ++c.NumSampling;
    c.WM[k] = r.v[1];
    if (slices) {
      c.ZMB[k] = r.v[0];
      // ZMB[0] = 0 makes the first slice start at the surface. ZM is the slice midpoint, and
      // stored adds thickness times content.
      c.ZM[k] = (c.ZMB[k - 1] + c.ZMB[k]) / 2;
      stored += (c.ZMB[k] - c.ZMB[k - 1]) * c.WM[k];
    } else {
      c.ZM[k] = r.v[0];
    }
  }
  WriteMeasuredProfile();
  // Point samples store no water, so 0 is returned for them.
  return slices ? stored : 0;
}

void TParamEstimator::LoadMeasuredConcentrationProfile() {
  Case& c = *c_;
  if (c.FL_C_Profile.empty())
    throw FileError(c.CaseName + ".in: the dispersivity is fitted to a concentration profile; \"" +
                    KeyName(key::FL_C_Profile) + "\" names none");
  const auto rows = ReadMeasuredRows(c.FL_C_Profile, 2);
  CheckCapacity(c.FL_C_Profile, rows, c.CM.hi, "profile samples");
  // NumSampling is shared with the water content profile, so whichever profile is loaded last sets
  // the count.
  c.NumSampling = 0;
  for (const auto& r : rows) {
    const int k = ++c.NumSampling;
    c.ZMS[k] = r.v[0];
    c.CM[k] = r.v[1];
  }
}

void TParamEstimator::WriteMeasuredProfile() {
  const Case& c = *c_;
  std::vector<std::string> lines{"Measured VWC profile", "z(cm), VWC"};
  for (int k = 1; k <= c.NumSampling; ++k)
    lines.push_back(SetLengthRJ(F("#0.00", c.ZM[k]) + ", " + F("0.000", c.WM[k]), 8));
  const std::string file = c.CaseName + "_Measured_VWC_profile.csv";
  WriteFileAtomic(file, JoinLines(lines));
  written_.push_back(file);
}

// ---- retention points derived from the experiment ----

void TParamEstimator::DeriveRetentionPoints() {
  Case& c = *c_;
  const double half = c.Z_LB / 2;
  int k = 0;
  if (c.IPET_type == 6) {
    c.NumRetData = c.NumTensioData;  // read with the readings
  } else if (c.Tensio == 0) {
    // NumPBotData is a last index, so 0 means at most one bottom-head row. No points are derived,
    // and the start content is taken from total evaporation.
    if (c.NumPBotData == 0) {
      c.NumRetData = 0;
      c.W_ini = c.CumEvaporation[c.NumEvapData] / c.Z_LB + c.W_end;
      WriteRetentionPoints();
      return;
    }
    const double outTotal = c.CumOutflow[c.NumOutflowData];
    const double evapTotal = c.NumEvapData > 0 ? c.CumEvaporation[c.NumEvapData] : 0;
    // A step is a pair of rows with the same time. Stopping at i < NumPBotData keeps i + 1 in
    // range.
    for (int i = 1; i < c.NumPBotData; ++i) {
      if (c.T_P_bot[i + 1] != c.T_P_bot[i]) continue;  // only instantaneous steps
      // j ends on the last outflow row before the step. Times 0, 10, 20, 30 with a step at 25 give
      // j = 3.
      int j = 1;
      while (j + 1 <= c.NumOutflowData && c.T_outflow[j + 1] < c.T_P_bot[i]) ++j;
      ++k;
      // Head at the sample's middle: PBot = -50 cm with Z_LB = 4 gives -52.
      c.PRet[k] = c.PBot[i] - half;
      // For other types, the content at the step is the water still to drain plus all evaporation.
      // outTotal 1.0, CumOutflow[j] 0.4, no evaporation, Z_LB 4 and W_end 0.3 give 0.45.
      if (c.IPET_type == 3)
        c.WRet[k] = c.W_ini - (c.CumOutflow[j] + c.Z_slice * c.W_slice) / (c.Z_LB - c.Z_slice);
      else
        c.WRet[k] = (outTotal + evapTotal - c.CumOutflow[j]) / c.Z_LB + c.W_end;
    }
    c.PRet[k + 1] = c.PBot[c.NumPBotData] - half;
    switch (c.IPET_type) {
      case 1:
        c.WRet[k + 1] = evapTotal / c.Z_LB + c.W_end;
        // For type 1 with UseOutflowForK 0, this end point also sets W_ini.
        if (c.UseOutflowForK == 0) c.W_ini = c.WRet[k + 1];
        break;
      case 3:
        c.WRet[k + 1] = c.W_ini - (outTotal + c.Z_slice * c.W_slice) / (c.Z_LB - c.Z_slice);
        break;
      default:
        c.WRet[k + 1] = c.W_end;
        break;
    }
    // The wettest point, before any drainage, comes from the initial top head. It is not clamped
    // here, but WriteRetentionPoints writes any head of 0 or more as -1.1.
    if (c.IPET_type != 3 && c.NumOutflowData > 0) {
      c.PRet[k + 2] = half + c.P_top_ini;
      c.WRet[k + 2] = (outTotal + evapTotal) / c.Z_LB + c.W_end;
      c.NumRetData = k + 2;
    } else {
      c.NumRetData = k + 1;
    }
  } else if (c.IPET_type == 2) {
    int j = 1;
    // j only moves forward across periods. Each row whose head equals the next row's adds a point,
    // so three equal rows add two points.
    for (int i = 0; i < c.NumPBotData; ++i) {
      if (c.PBot[i + 1] != c.PBot[i]) continue;  // a period of constant pressure starts
      while (j < c.NumTensioData && c.T_tensio[j] < c.T_P_bot[i]) ++j;
      if (j < 2) continue;  // no reading before the period
      int m = 1;
      while (m + 1 <= c.NumOutflowData && c.T_outflow[m + 1] < c.T_P_bot[i]) ++m;
      ++k;
      // Uses the reading just before the period and the outflow still to come after row m - 1;
      // index 0 is the zero start.
      c.PRet[k] = c.PTens1[j - 1];
      c.WRet[k] = (c.CumOutflow[c.NumOutflowData] - c.CumOutflow[m - 1]) / c.Z_LB + c.W_end;
    }
    ++k;
    c.PRet[k] = c.PTens1[c.NumTensioData];
    c.WRet[k] = c.W_end;
    c.NumRetData = k;
  } else if (c.IPET_type == 4) {
    const double evapTotal = c.CumEvaporation[c.NumEvapData];
    const double lastReading = c.T_tensio[c.NumTensioData];
    int i = 1;
    // Each reading is matched to the first evaporation row at or after its time, with m capped at
    // NumEvapData.
    for (; i <= c.NumTensioData; ++i) {
      int m = 1;
      while (m < c.NumEvapData && c.T_evaporation[m] < c.T_tensio[i]) ++m;
      if (c.T_evaporation[m] > lastReading) break;
      c.PRet[i] = c.Tensio == 2 ? (c.PTens1[i] + c.PTens2[i]) / 2 : c.PTens1[i];
      double e = c.CumEvaporation[1];
      // Cumulative evaporation at the reading time is found by linear interpolation. Rows at 10
      // and 20 holding 0.2 and 0.4 cm give 0.3 at time 15. m = 1 takes row 1, and equal times take
      // row m.
      if (m > 1) {
        const double t0 = c.T_evaporation[m - 1], t1 = c.T_evaporation[m];
        e = t1 != t0 ? c.CumEvaporation[m - 1] + (c.CumEvaporation[m] - c.CumEvaporation[m - 1]) *
                                                     (c.T_tensio[i] - t0) / (t1 - t0)
                     : c.CumEvaporation[m];
      }
      // Content is the water still to evaporate, spread over the column, plus W_end.
      c.WRet[i] = (evapTotal - e) / c.Z_LB + c.W_end;
    }
    // Points are stored from index 1, so i - 1 is the number filled.
    c.NumRetData = i - 1;
  }
  WriteRetentionPoints();
}

void TParamEstimator::WriteRetentionPoints() {
  const Case& c = *c_;
  std::vector<std::string> lines{"Water retention data estimated from the experiment",
                                 "VWC, presure head(cm)"};
  // A head of 0 or more is written as -1.1, as in LoadMeasuredData.
  for (int i = 1; i <= c.NumRetData; ++i)
    lines.push_back(SetLengthRJ(
        F("0.0000", c.WRet[i]) + ", " + F("########.0", c.PRet[i] >= 0 ? -1.1 : c.PRet[i]), 8));
  const std::string file = c.CaseName + "_RetData.csv";
  WriteFileAtomic(file, JoinLines(lines));
  written_.push_back(file);
}

// Starting values for a van Genuchten fit of a two-stage experiment, from two derived points.
void TParamEstimator::RecommendInitialValues() {
  const Case& c = *c_;
  const TSoil& s = *soil_;
  // The last derived point is the wettest and gives the saturated content.
  if (c.IPET_type != 1 || s.RF[1] != 1 || c.NumOutflowData == 0 || c.NumRetData < 3) return;
  const double ws = c.WRet[c.NumRetData];
  // zeta is the last additional retention content, or 0 when there is no additional data.
  const double zeta = c.NumAddRetData > 0 ? c.WRetM[c.NumAddRetData] : 0;
  // The first point from index 2 on that is drier than -100 cm, together with the point before it,
  // fixes the fit.
  int i = 2;
  while (i < c.NumRetData && !(c.PRet[i] < -100)) ++i;
  if (!(c.PRet[i] < -100)) return;  // no point drier than -100 cm
  const double h1 = c.PRet[i - 1], w1 = c.WRet[i - 1], h2 = c.PRet[i], w2 = c.WRet[i];
  auto adsorbed = [&](double h) {
    const double r = std::log(1 - h) / 16.118;
    return zeta * (1 - r * r);
  };
  // alphaFor solves for the alpha that puts the curve through (h2, w2) for a given n. f is the
  // miss at (h1, w1), so a root of f fits both points.
  auto alphaFor = [&](double n) {
    const double m = 1 - 1 / n;
    return std::pow(std::pow((ws - zeta) / (w2 - adsorbed(h2)), 1 / m) - 1, 1 / n) / -h2;
  };
  auto f = [&](double n) {
    const double m = 1 - 1 / n;
    const double theta =
        (ws - zeta) / std::pow(1 + std::pow(-alphaFor(n) * h1, n), m) + adsorbed(h1);
    return w1 - theta;
  };
  double lo = 1.05, hi = 20;
  // log2(18.95 / 1e-5) is about 20.9 and truncates to 20 halvings, leaving a bracket about 1.8e-5
  // wide.
  const int halvings = static_cast<int>(std::log(std::fabs(20 - 1.05) / 1e-5) / std::log(2.0));
  for (int k = 0; k < halvings; ++k) {
    const double mid = (lo + hi) / 2;
    // The half over which f keeps the sign it has at lo is dropped.
    if ((f(lo) < 0) == (f(mid) < 0))
      lo = mid;
    else
      hi = mid;
  }
  const double n = (lo + hi) / 2, alpha = alphaFor(n);
  // pow of a negative base with a fractional power yields NaN; in that case no message is shown.
  if (!std::isfinite(n) || !std::isfinite(alpha)) return;
  host_.message("Recommended initial values are: \ntheta_sat =" + F("0.00", ws + 0.01) +
                ", zeta = " + F("0.00", zeta) + ", n = " + F("0.00", n) +
                ", alpha = " + F("0.#######", alpha));
  if (s.KF[1] != 1) return;
  int a = 0;
  for (int j = 2; j <= c.NumRetData; ++j)
    if (c.WRet[j] < ws / 2) {
      a = j;
      break;
    }
  double ha, wa, hb, wb;
  // Uses points a and a - 1, which straddle ws / 2. Otherwise it uses the second-to-last derived
  // point and the last additional point.
  if (a >= 2) {
    ha = c.PRet[a], wa = c.WRet[a], hb = c.PRet[a - 1], wb = c.WRet[a - 1];
  } else if (c.NumAddRetData > 0) {
    const int last = c.NumRetData >= 2 ? c.NumRetData - 1 : 1;
    ha = c.PRet[last], wa = c.WRet[last];
    hb = c.PRetM[c.NumAddRetData], wb = c.WRetM[c.NumAddRetData];
  } else {
    return;
  }
  // b is the log-log slope of suction against relative content. Heads -1000 and -100 at contents
  // 0.1 and 0.2 give ln 10 / ln 2 = 3.32, so the two values shown are 8.3 and 9.1.
  const double b = (std::log(-ha) - std::log(-hb)) / (std::log(wb / ws) - std::log(wa / ws));
  if (!std::isfinite(b)) return;
  host_.message("Recommended c value is " + F("0.0", 1.5 * b + 10.0 / 3) + " or " +
                F("0.0", 2 * b + 2.5));
}

}  // namespace tavro
