// Recording: the time series at each recording instant, history profiles and the result
// files written at the end of a run.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Replay.h"
#include "engine/Simulator.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

namespace {

std::string F(const char* picture, double v) { return FormatFloat(picture, v); }
std::string RJ(const std::string& s, int n) { return SetLengthRJ(s, n); }
// Centres below 10 get one leading space, which keeps the depth column aligned.
std::string Lead(double centre) { return centre < 10 ? " " : ""; }

}  // namespace

// The walk leaves i at the first face deeper than zz, so cells 1..i-1 lie wholly above it. Their
// content is divided by their depth Z[i-1]: with faces 0, 1, 2, 3 and z = 2.5 it averages cells 1
// and 2 over 2 cm.
double TSimulator::GetAvgWaterContentAbove(double z) const {
  const double zz = std::min(z, c_.Z_LB);
  if (zz == c_.Z[1] || zz < c_.Z[1]) return W[1];  // no node lies wholly above: the top node
  int i = 0;
  while (i <= N && !(c_.Z[i] > zz)) ++i;
  double sum = 0;
  for (int k = 1; k <= i - 1; ++k) sum += c_.DZ[k] * W[k];
  return sum / c_.Z[i - 1];
}

// This uses the same walk but returns the total mass per area. It is not clamped to the bottom,
// and a depth above the first face gives an empty sum, 0.
double TSimulator::GetMassOfSaltAbove(double z) const {
  if (z == c_.Z[1]) return c_.Z[1] * M[1];
  int i = 0;
  while (i <= N && !(c_.Z[i] > z)) ++i;
  double sum = 0;
  for (int k = 1; k <= i - 1; ++k) sum += c_.DZ[k] * M[k];
  return sum;
}

void TSimulator::Observate() {
  const int cnt = c_.Counter;
  const double perDay = 86400.0 / c_.T_unit;
  const auto& Z = c_.Z;
  const auto& DZ = c_.DZ;
  c_.Time[cnt] = Time_;
  WB[0] = WB[1];
  for (int j = 1; j <= std::min<int>(c_.NumObs, MaxObs); ++j) {
    // Node n is the first below the observation depth and at least 1, so values are interpolated
    // between centres n-1 and n. The distance between those centres is span.
    const int n = std::max(grid.NcTime[j], 1);
    const double d = c_.Z_obs[j];
    const double zc0 = grid.Z_C[n - 1], zc1 = grid.Z_C[n];
    const double span = (DZ[n] + DZ[n - 1]) / 2;
    auto lin = [&](const NodeArray& a) { return ((d - zc0) * a[n] + (zc1 - d) * a[n - 1]) / span; };
    auto faces = [&](const NodeArray& a) {
      return ((d - Z[n - 1]) * a[n] + (Z[n] - d) * a[n - 1]) / DZ[n];
    };
    c_.WTime[j][cnt] = lin(W);
    // With two suctions the logarithm is interpolated: midway between -10 and -1000 cm gives -100
    // cm.
    if (P[n] < 0 && P[n - 1] < 0)
      c_.PTime[j][cnt] =
          -std::exp(((d - zc0) * std::log(-P[n]) + (zc1 - d) * std::log(-P[n - 1])) / span);
    else
      c_.PTime[j][cnt] = lin(P);
    // The concentration is the node's own, not interpolated.
    c_.CTime[j][cnt] = C[n];
    c_.TTime[j][cnt] = faces(TB) - AbsoluteZero;
    c_.AvgWaterContentAbove[j][cnt] = GetAvgWaterContentAbove(d);
    c_.MassOfSaltAbove[j][cnt] = GetMassOfSaltAbove(d);
    c_.QLTime[j][cnt] = faces(QL) * perDay;
    c_.QVTime[j][cnt] = faces(QV) * perDay;
  }
  // The factor 10 turns cm into mm.
  c_.Evap[cnt] = -QV[0] * 10 * perDay;
  // The peak evaporation is tracked. Once the rate falls below a tenth of it, T_end drops just
  // under the current time.
  if (c_.NumExp == 1) {
    if (c_.Evap[cnt] > MaxEvap)
      MaxEvap = c_.Evap[cnt];
    else if (c_.Evap[cnt] < 0.1 * MaxEvap)
      c_.T_end = 0.99 * Time_;  // the evaporation stage has ended: stop at the next step
  }
  c_.QL_bot[cnt] = -QL[N] * 10 * perDay;
  c_.CumE[cnt] = CumEvap;
  c_.CumT[cnt] = CumTr;
  c_.CumD[cnt] = CumDrain;
  c_.CumI[cnt] = CumInfilt;
  c_.CumQS[cnt] = Cum_qs_bot;
  // The front lies between the first pair of centres whose contents straddle WFront, placed
  // linearly. For W = 0.1 and 0.3 with WFront = 0.2 it lies midway. Without a crossing, Front
  // keeps its value.
  for (int i = 1; i <= N - 1; ++i) {
    const double wf = c_.WFront;
    if ((W[i] < wf && wf < W[i + 1]) || (W[i] > wf && wf > W[i + 1])) {
      c_.Front[cnt] = ((W[i + 1] - wf) * grid.Z_C[i] + (wf - W[i]) * grid.Z_C[i + 1]) /
                      (W[i + 1] - W[i]);
      break;
    }
  }
  if (WritesHistory()) WriteHistoryProfile();
}

// All three switches must be on.
bool TSimulator::WritesHistory() const {
  return c_.Rec == 1 && c_.AllowRecord == 1 && options_.writeFiles;
}

std::string TSimulator::HistoryFolder() const { return c_.BaseDir + "/History/"; }

// History files of this case: NAME_ followed by digits and ".csv" in the history folder.
void TSimulator::RemoveHistoryFiles() const {
  namespace fs = std::filesystem;
  const std::string prefix = ExtractFileName(c_.CaseName) + "_";
  std::error_code ec;
  for (fs::directory_iterator it(HistoryFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name must be longer than the prefix plus ".csv", so at least one character lies between
    // them.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".csv") != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // Only digits may lie between, so other files of the same prefix stay.
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ignore;
    // Errors are ignored, and only regular files are removed.
    if (it->is_regular_file(ignore)) fs::remove(it->path(), ignore);
  }
}

void TSimulator::WriteHistoryProfile() {
  const double mmPerDay = 864000.0 / c_.T_unit;
  // The floor keeps CumTr / CumTrP finite, and it also stays in the member.
  CumTrP = std::max(CumTrP, 0.0001);
  std::vector<std::string> lines;
  lines.push_back(F("##000000.0000", Time_) + ", " + F("##0.000", AvDt) + ", " +
                  std::to_string(c_.NAvDT) + ", " + F("0.000000", WCumRError) + ", " +
                  F("0.000000", SCumRError) + ", " + F("0.000000", ECumRError) + ", " +
                  F("#0.000", c_.HPond) + ", " + F("#0.000", CumEvap) + ", " +
                  F("#0.000", CumTr) + ", " + F("#0.000", CumInfilt) + ", " +
                  F("0.00", CumTr / CumTrP));
  lines.push_back("z(cm), VWC, psi(cm), T(C), c(mg/cm3), VWC*c(mg/cm3), ql(mm/d), qv(mm/d), -Swp, -Swr");
  const double qv0 = QV[0];
  // QV[0] is swapped out so that the first row's averaged vapour flux is QV[1] alone; the value is
  // restored after the rows.
  QV[0] = QV[1];
  for (int i = 1; i <= N; ++i) {
    const double zc = grid.Z_C[i];
    lines.push_back(Lead(zc) + F("#0.00", zc) + ", " + F("0.0000", W[i]) + ", " +
                    RJ(F("#######0.0", P[i]), 8) + ", " + F("#0.0", T[i] - AbsoluteZero) + ", " +
                    RJ(F("##0.00", C[i]), 5) + ", " + RJ(F("##0.00", C[i] * W[i]), 6) + ", " +
                    RJ(F("##0.00", QL[i] * mmPerDay), 6) + ", " +
                    RJ(F("##0.0", (QV[i] + QV[i - 1]) / 2 * mmPerDay), 4) + ", " +
                    FloatToStr(-Swp[i] * mmPerDay) + ", " + FloatToStr(-Swr[i] * mmPerDay));
  }
  QV[0] = qv0;
  const std::string folder = HistoryFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw FileError(folder + ": cannot be created (" + ec.message() + ")");
  // A counter of 7 gives NAME_007.csv, which matches the pattern RemoveHistoryFiles deletes.
  WriteFileAtomic(folder + ExtractFileName(c_.CaseName) + "_" + F("000", c_.Counter) + ".csv",
                  JoinLines(lines));
}

void TSimulator::OutputToFile() {
  const double perDay = 86400.0 / c_.T_unit;
  std::vector<std::string> p;
  p.push_back(">>>>>>>>>>>>>, Result of the Simulation ,<<<<<<<<<<<<<");
  p.push_back("time, counter, number of calculation");
  p.push_back(F("#######0.000", Time_) + ", " + std::to_string(c_.Counter) + ", " +
              std::to_string(NumCalc));
  p.push_back("W_storage_ini, CumDrain, CumInfilt, CumEvap, CumTr, W_storage");
  p.push_back(F("#0.0000", W_Storage_Ini) + ", " + F("##0.0000", CumDrain) + ", " +
              F("##0.0000", CumInfilt) + ", " + F("##0.0000", CumEvap) + ", " +
              F("##0.0000", CumTr) + ", " + F("#0.0000", W_Storage_Old));
  if (c_.Solute) {
    double sStorage = 0;
    for (int i = 1; i <= N; ++i) sStorage += c_.DZ[i] * M[i];
    p.push_back("S_storage_ini, Cum_qs_bot, Cum_qs_top, Crystal, S_storage");
    p.push_back(F("#0.0000", S_Storage_Ini) + ", " + F("##0.000", Cum_qs_bot) + ", " +
                F("##0.000", Cum_qs_top) + ", " + F("##0.000", Crystal) + ", " +
                F("#0.000", sStorage));
  }
  p.push_back("z(cm), VWC, T(C), c(mg/cm3), VSC(mg/cm3), Wsat, Wr, Drying, ql(cm/d), qv(cm/d)");
  for (int i = 1; i <= N; ++i) {
    const double zc = grid.Z_C[i];
    // The water content written here includes ice.
    p.push_back(Lead(zc) + F("#0.000", zc) + ", " + F("0.0000", W[i] + WIce[i]) + ", " +
                F("#0.0", T[i] - AbsoluteZero) + ", " + RJ(F("##0.000", C[i]), 5) + ", " +
                RJ(F("##0.00", M[i]), 6) + ", " + F("0.000", Wsat_A[i]) + ", " +
                F("0.000", Wr_A[i]) + ", " + (Drying[i] ? "-1" : "0") + ", " +
                F("##0.00", QL[i] * perDay) + ", " + F("0.00", QV[i] * perDay));
  }
  WriteFileAtomic(c_.CaseName + "_profile.csv", JoinLines(p));

  std::vector<std::string> f;
  f.push_back(">>>>>>>>>>>>, Cumulative Evaporation and Outflow ,<<<<<<<<<<<<<");
  f.push_back("time, CumE, CumTr, CumD, CumI, Front, Cum_qs_bot, ETref");
  // Times are rebuilt as k * Int_rec from the counter, not read from the recorded times.
  for (int k = 1; k <= c_.Counter; ++k)
    f.push_back(RJ(F("######0.000", k * c_.Int_rec), 11) + ", " +
                RJ(F("#0.0000", c_.CumE[k]), 8) + ", " + RJ(F("#0.0000", c_.CumT[k]), 8) + ", " +
                RJ(F("#0.0000", c_.CumD[k]), 8) + ", " + RJ(F("#0.0000", c_.CumI[k]), 8) + ", " +
                RJ(F("#0.0000", c_.Front[k]), 8) + ", " + RJ(F("#0.0000", c_.CumQS[k]), 8));
  WriteFileAtomic(c_.CaseName + "_flux.csv", JoinLines(f));

  for (int j = 1; j <= std::min<int>(c_.NumObs, MaxObs); ++j) {
    std::vector<std::string> o;
    o.push_back(">>>>>>>>>>>>, Values at the Observation Point ,<<<<<<<<<<<<<");
    o.push_back("depth = " + F("##0.0", c_.Z_obs[j]) + "cm");
    o.push_back("time, VWC, pressure(cm), c(mg/cm3), T(C), avgVWC_above_the_depth, "
                "mass_of_salt_above(mg/cm2), ql(cm/d), qv(cm/d)");
    for (int k = 1; k <= c_.Counter; ++k)
      o.push_back(F("######0.000", k * c_.Int_rec) + ", " + F("0.0000", c_.WTime[j][k]) + ", " +
                  F("#######0.0", c_.PTime[j][k]) + ", " + F("##0.0000", c_.CTime[j][k]) + ", " +
                  F("#0.0", c_.TTime[j][k]) + ", " + F("0.000", c_.AvgWaterContentAbove[j][k]) +
                  ", " + F("0.000", c_.MassOfSaltAbove[j][k]) + ", " +
                  F("##0.000", c_.QLTime[j][k]) + ", " + F("##0.000", c_.QVTime[j][k]));
    WriteFileAtomic(c_.CaseName + "_observation" + std::to_string(j) + ".csv", JoinLines(o));
  }
  if (c_.NumExp == 1 && c_.Mode == 1) WriteHypotheticalFiles();

  // The final profile averaged over the rings a user lists in BorderDepths.txt.
  const std::string borders = c_.BaseDir + "/BorderDepths.txt";
  std::error_code ec;
  // The sliced profile is written only when the borders file exists. A FileError goes to the host
  // as a message instead of ending the run.
  if (std::filesystem::exists(borders, ec)) {
    try {
      WriteFileAtomic(c_.CaseName + "_numerically_sliced_water_content_profile.csv",
                      SlicedProfileText(ReadBorderDepths(borders), &c_.Z[0], &W[0], N));
    } catch (const FileError& e) {
      host_.message(std::string(e.what()) + "\nThe sliced water-content profile was not written.");
    }
  }
}

}  // namespace tavro
