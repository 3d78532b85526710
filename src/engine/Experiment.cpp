// Numerical experiment: a run that imitates a laboratory experiment (multistep outflow,
// two-stage outflow-evaporation) and writes the "measurements" it would give.
#include <cmath>
#include <random>

#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

// A zero sd returns the mean without drawing from rng_. A negative sd acts as its absolute value,
// which matters for the negative heads at the psychrometer file.
double TSimulator::G(double mean, double sd) {
  if (sd == 0) return mean;
  std::normal_distribution<double> normal(mean, std::fabs(sd));
  return normal(rng_);
}

// Each call appends one record of the current time and P_bot to SL.
void TSimulator::WriteOnFile() {
  SL.push_back(SetLengthRJ(FormatFloat("#######0.0000", Time_), 12) + "  " +
               FormatFloat("###0", c_.P_bot));
}

void TSimulator::NumericalExperiment() {
  const double q = std::fabs(10 * QL[N] * 86400 / c_.T_unit);  // mm/d
  // Acts only when the outflow has slowed below ChgCriteria, there is no evaporation beyond
  // −1e-17, and node 4 is drier than half P_bot.
  if (!(q < c_.ChgCriteria && QV[0] > -1e-17 && P[4] < 0.5 * c_.P_bot)) return;
  if (c_.Multistep == 0 || c_.Multistep == 1) {
    if (std::fabs(c_.P_bot - c_.LowestPBot) > 0.1) WriteOnFile();
    if (!(soil_.Ksat[1] < 0.01)) return;
    // For example, with LowestPBot −160, P_bot goes −10 → −40 → −160. Then Multistep 0 starts
    // evaporation at this time.
    if (c_.P_bot > 0.5 * c_.LowestPBot - 0.1) {
      c_.P_bot *= 4;
      WriteOnFile();
    } else if (c_.Multistep == 0) {
      c_.T_evaporation[1] = Time_;
      WriteOnFile();
    } else if (c_.P_bot > -35.1) {
      c_.P_bot -= 5;
      WriteOnFile();
    } else {
      c_.T_evaporation[1] = Time_;
      WriteOnFile();
    }
  } else if (c_.Multistep == 2) {
    if (std::fabs(c_.P_bot - c_.LowestPBot) < 0.1) {
      WriteOnFile();
      // Setting T_end below the current time ends the run.
      c_.T_end = 0.99 * Time_;
    }
    if (c_.P_bot < 0.5 * c_.LowestPBot - 0.1) {
      c_.P_bot *= 0.5;
      WriteOnFile();
    }
  }
}

void TSimulator::WriteHypotheticalFiles() {
  auto T = [&](int i) { return SetLengthRJ(FormatFloat("######0.000", i * c_.Int_rec), 11); };
  std::vector<std::string> out{"Hypothetical outflow data", "time, CumOutflow"};
  int iE = 0;
  // Outflow records stop at the first one past the start of evaporation or past T_end. iE keeps
  // that record for the evaporation file.
  for (int i = 1; i <= c_.Counter; ++i) {
    out.push_back(T(i) + ", " +
                  SetLengthRJ(FormatFloat("#0.0000", G(c_.CumD[i], c_.ArtSTEOutflow)), 8));
    iE = i;
    const double t = i * c_.Int_rec;
    if (t > c_.T_evaporation[1] || t > c_.T_end) break;
  }
  WriteFileAtomic(c_.CaseName + "_outflow.csv", JoinLines(out));

  // Multistep 1 writes the tensiometer file from PTime[1] and none of the others.
  if (c_.Multistep == 1) {
    std::vector<std::string> p{"Hypothetical tensiometer readings", "time, Pressure head"};
    for (int i = 1; i <= c_.Counter; ++i)
      p.push_back(T(i) + ", " + SetLengthRJ(FormatFloat("#######0.0", c_.PTime[1][i]), 9));
    WriteFileAtomic(c_.CaseName + "_pressure.csv", JoinLines(p));
    return;
  }

  // Slices of the 104-node, 5.2-cm column the experiment is set up with; a slice whose
  // nodes the grid does not have is left out.
  struct Slice {
    int first, last;
    double depth;
    const char* sep;
  };
  const Slice slices[] = {{1, 10, 0.5, ", "},    {11, 20, 1.0, ", "},   {21, 30, 1.5, ", "},
                          {31, 40, 2.0, ", "},   {41, 60, 3.0, "   "},  {61, 80, 4.0, "   "},
                          {81, 104, 5.2, "   "}};
  // The mean is unweighted, so every node in a slice counts equally.
  auto mean = [&](const Slice& s) {
    double sum = 0;
    for (int i = s.first; i <= s.last; ++i) sum += W[i];
    return sum / (s.last - s.first + 1);
  };
  std::vector<std::string> prof{"Hypothetical VWC profile", "z(cm), VWC"};
  for (const auto& s : slices) {
    if (s.last > N) continue;
    const double m = mean(s);
    prof.push_back(FormatFloat("#0.00", s.depth) + s.sep +
                   FormatFloat("0.0000", G(m, m * c_.ArtCEVWC)));
  }
  WriteFileAtomic(c_.CaseName + "_profile.csv", JoinLines(prof));

  std::vector<std::string> psy{"Hypothetical water retention data", "VWC, Pressure(cm)"};
  // Only the top four slices are used. Their heads are computed at 298.2 K with layer 1's
  // parameters, and only heads drier than −1000 cm are written.
  for (int k = 0; k < 4; ++k) {
    if (slices[k].last > N) continue;
    const double m = mean(slices[k]);
    const double h = soil_.Pressure_Head(m, 298.2, Wsat_A[1], Zeta_A[1], Wr_A[1], 1, Drying[1]);
    if (h < -1000)
      psy.push_back(FormatFloat("0.0000", m) + ", " +
                    FormatFloat("##########", G(h, h * c_.ArtCEPsychro)));
  }
  WriteFileAtomic(c_.CaseName + "_psychro.csv", JoinLines(psy));

  std::vector<std::string> ev{"Hypothetical evaporation data", "time, CumEvaporation"};
  auto evLine = [&](int i) {
    return T(i) + ", " + SetLengthRJ(FormatFloat("#0.0000", G(c_.CumE[i], c_.ArtSTEEvap)), 8);
  };
  // Every sixth record from the last outflow record is written, and the final record closes the
  // file. With Counter 0 the file has only its two header lines.
  for (int i = std::max(iE, 1); i <= c_.Counter; i += 6) ev.push_back(evLine(i));
  if (c_.Counter >= 1) ev.push_back(evLine(c_.Counter));
  WriteFileAtomic(c_.CaseName + "_evaporation.csv", JoinLines(ev));
}

}  // namespace tavro
