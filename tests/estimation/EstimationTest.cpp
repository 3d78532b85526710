// Inverse estimation: the optimiser's algebra and steps, the bundled multistep-outflow
// example end to end (true parameters recovered, any thread count gives the same files),
// measured-data files that are wrong, and trials that do not depend on earlier trials.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/CaseFile.h"
#include "estimation/ParamEstimator.h"
#include "materials/SoilPlantFiles.h"
#include "util/FileIO.h"

using namespace tavro;
namespace fs = std::filesystem;

namespace {

// The bundled examples in a fresh folder, so that what an estimation writes lands there.
class Examples {
 public:
  explicit Examples(const std::string& tag) {
    dir_ = fs::temp_directory_path() / ("tavro_estimation_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(fs::path(TAVRO_DATA) / "Examples", dir_, fs::copy_options::recursive);
  }
  ~Examples() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path operator/(const std::string& f) const { return dir_ / f; }

 private:
  fs::path dir_;
};

struct Loaded {
  std::unique_ptr<Case> c = std::make_unique<Case>();
  SilentHost host;
  SoilPlantFiles materials;
  explicit Loaded(const fs::path& file) {
    c->ExeDir = TAVRO_DATA;
    c->SetDefaultValues();
    LoadInformations(*c, file.string(), host, materials);
  }
};

std::string Text(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& f, const std::string& text) { std::ofstream(f, std::ios::binary) << text; }

EstimatorOptions Threads(int n) {
  EstimatorOptions o;
  o.threads = n;
  o.askBeforeSaving = false;
  return o;
}

}  // namespace

TEST(GaussJ, SolvesAndInvertsAndRefusesSingularMatrices) {
  Matrix a{}, b{};
  const double m[3][3] = {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i + 1][j + 1] = m[i][j];
  const Matrix original = a;
  b[1][1] = 11, b[2][1] = -16, b[3][1] = 17;  // x = (1, -2, 3)
  ASSERT_TRUE(GaussJ(a, 3, b, 1));
  EXPECT_NEAR(b[1][1], 1, 1e-12);
  EXPECT_NEAR(b[2][1], -2, 1e-12);
  EXPECT_NEAR(b[3][1], 3, 1e-12);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double s = 0;
      for (int k = 1; k <= 3; ++k) s += original[i][k] * a[k][j];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12);
    }
  Matrix zero{}, rhs{};
  zero[1][1] = 1;  // the second parameter has no influence: a zero row and column
  EXPECT_FALSE(GaussJ(zero, 2, rhs, 1));
}

TEST(MultistepOutflow, RecoversTheTrueParametersAndWritesItsReport) {
  Examples ex("recover");
  Loaded lc(ex / "MultistepOutflow.in");
  TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, Threads(2));
  const EstimationOutcome out = e.Create();
  ASSERT_TRUE(out.completed) << out.failure;
  const TSoil& s = e.Soil();
  // Truth (MSOTrue.dat): alpha 0.036 1/cm, n 1.56, Wr 0.078, ak 0.5; noise 0.002 cm.
  EXPECT_NEAR(s.Alpha1[1], 0.036, 0.036 * 0.03);
  EXPECT_NEAR(s.Np1[1], 1.56, 1.56 * 0.01);
  EXPECT_NEAR(s.Wr[1], 0.078, 0.005);
  EXPECT_NEAR(s.Ak[1], 0.5, 0.1);
  EXPECT_DOUBLE_EQ(s.Bk[1], 1 - 1 / s.Np1[1]);  // tied to m in van Genuchten–Mualem
  const std::string report = Text(ex / "MultistepOutflow_IPE.csv");
  EXPECT_EQ(report.rfind("Trajectory and Results of the Inverse Parameter Estimation\n", 0), 0u);
  for (const char* part : {"----- Fixed Parameters -----\nlog10(Ksat)   Wsat     parlb_a    parlb_b  \n",
                           "    ak      alpha1      n1        Wr      lambda   Obj.Function\n",
                           "---  Standard Deviation of the Parameters ---",
                           "----- Correlation Matrix for the Optimized Parameters -----",
                           " Number of trial = ", "RMSE1 = ", "RMSE2 = "})
    EXPECT_NE(report.find(part), std::string::npos) << part;
  EXPECT_TRUE(fs::exists(ex / "MultistepOutflow_profile.csv"));  // the recorded final run
  EXPECT_EQ(lc.c->Z_LB, 5);  // the case given is left as it was
  EXPECT_EQ(lc.c->T_end, 48);
}

TEST(MultistepOutflow, OneAndTwoThreadsGiveTheSameFiles) {
  std::map<int, std::pair<std::string, std::string>> files;
  for (int threads : {1, 2, 3}) {
    Examples ex("threads" + std::to_string(threads));
    Loaded lc(ex / "MultistepOutflow.in");
    ASSERT_TRUE(TParamEstimator(*lc.c, lc.materials.soil(), lc.host, Threads(threads)).Create().completed);
    files[threads] = {Text(ex / "MultistepOutflow_IPE.csv"), Text(ex / "MultistepOutflow_flux.csv")};
  }
  EXPECT_EQ(files[1], files[2]);
  EXPECT_EQ(files[1], files[3]);
}

// A rejected trial leaves the current point and its objective: the objective never rises.
TEST(MultistepOutflow, TheObjectiveNeverRisesFromStepToStep) {
  Examples ex("steps");
  Loaded lc(ex / "MultistepOutflow.in");
  TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, Threads(2));
  e.LoadMeasuredData();
  ParamVector a{}, ia{};
  e.SetUpStage(2, a, ia);
  Matrix covar{}, alpha{};
  double chisq = 0, lambda = -1;
  ASSERT_EQ(e.MrqMin(a, ia, covar, alpha, chisq, lambda), TParamEstimator::StepResult::Done);
  lambda = 100;  // large steps first, so that some trials are rejected
  int rejected = 0;
  for (int step = 0; step < 10; ++step) {
    const double before = chisq, lambdaBefore = lambda;
    ASSERT_EQ(e.MrqMin(a, ia, covar, alpha, chisq, lambda), TParamEstimator::StepResult::Done);
    EXPECT_LE(chisq, before);
    if (lambda > lambdaBefore) {
      ++rejected;
      EXPECT_EQ(chisq, before);
    }
  }
  EXPECT_GT(e.NumPerform, 10);
  (void)rejected;
}

// Each trial runs from its own parameters, whatever ran before it.
TEST(MultistepOutflow, ATrialsObjectiveDoesNotDependOnEarlierTrials) {
  Examples ex("order");
  Loaded lc(ex / "MultistepOutflow.in");
  TParamEstimator first(*lc.c, lc.materials.soil(), lc.host, Threads(1));
  first.LoadMeasuredData();
  ParamVector start{}, ia{};
  first.SetUpStage(2, start, ia);
  ParamVector truth = start;
  truth[2] = 0.5, truth[4] = 0.036, truth[5] = 1.56, truth[6] = 0.078;
  const double alone = first.Objective(truth, 2);
  ParamVector dry = start;
  dry[4] = 0.2, dry[5] = 1.2;  // a very different curve in between
  first.Objective(dry, 2);
  EXPECT_EQ(first.Objective(truth, 2), alone);
  TParamEstimator fresh(*lc.c, lc.materials.soil(), lc.host, Threads(1));
  fresh.LoadMeasuredData();
  EXPECT_EQ(fresh.Objective(truth, 2), alone);
  EXPECT_LT(alone, first.Objective(start, 2));
}

TEST(MeasuredData, BadFilesAreRefusedNamingFileAndLine) {
  std::string many = "time, cumulative outflow\n";
  for (int i = 1; i <= 2001; ++i) many += std::to_string(i) + ", 0.1\n";
  struct Bad {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", "MSO_outflow.csv: no data rows of 2 numbers"},
      {"garbage", "\x01\x02\xff\nnot, numbers\n", "MSO_outflow.csv: no data rows"},
      {"a column missing", "time\n1\n2\n", "MSO_outflow.csv: no data rows of 2 numbers"},
      {"too many rows", many, "MSO_outflow.csv:2002: more than 2000 outflow data"},
  };
  for (const auto& bad : cases) {
    Examples ex("bad");
    Write(ex / "MSO_outflow.csv", bad.text);
    Loaded lc(ex / "MultistepOutflow.in");
    TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, Threads(1));
    try {
      e.LoadMeasuredData();
      ADD_FAILURE() << bad.what << ": accepted";
    } catch (const FileError& err) {
      EXPECT_NE(std::string(err.what()).find(bad.expected), std::string::npos)
          << bad.what << ": " << err.what();
    }
  }
  Examples ex("missing");
  fs::remove(ex / "MSO_tensiometer.csv");
  Loaded lc(ex / "MultistepOutflow.in");
  TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, Threads(1));
  EXPECT_THROW(e.LoadMeasuredData(), FileError);
}

// A second pore system that the data cannot see: the stage ends with a message instead of
// dividing by a zero pivot, and the report up to then is kept.
TEST(RetentionStage, ParametersWithoutEffectEndTheStage) {
  Examples ex("retention");
  Loaded lc(ex / "MultistepOutflow.in");
  Case& c = *lc.c;
  c.IPET_type = 6;  // retention points in the tensiometer file
  c.Independent = 1;
  c.FL_Pressure = (ex / "points.csv").string();
  TSoil truth = lc.materials.soil();
  truth.TakeCaseSettings(c);
  truth.Segments = false;
  std::string points = "time, pressure head, water content\n";
  for (int i = 1; i <= 16; ++i) {
    const double h = -std::pow(10.0, 0.25 * i);
    points += std::to_string(i) + ", " + std::to_string(h) + ", " +
              std::to_string(truth.Water_Content(h, truth.Tref[1], truth.Wsat[1], truth.Zeta[1],
                                                 truth.Wr[1], 1, true)) + "\n";
  }
  Write(ex / "points.csv", points);

  TSoil start = truth;  // model 2 with s = 1: alpha2 and n2 have no effect
  start.Alpha1[1] = 0.05, start.Np1[1] = 1.4, start.Wr[1] = 0.1;
  TParamEstimator singular(c, start, lc.host, Threads(1));
  const EstimationOutcome s = singular.Create();
  EXPECT_FALSE(s.completed);
  EXPECT_NE(s.failure.find("singular matrix in gaussj!"), std::string::npos) << s.failure;
  EXPECT_NE(Text(ex / "MultistepOutflow_IPE.csv").find("singular matrix in gaussj!"), std::string::npos);

}

// Evaporation with two tensiometers: the retention curve from the derived points, the
// conductivity from the direct values and the evaporation. ak and bk are nearly
// interchangeable in these data (correlation 0.998), so the test compares the curve.
TEST(EvaporationTensiometers, RecoversTheRetentionCurveAndTheConductivityInTheMeasuredRange) {
  Examples ex("evaporation");
  Loaded lc(ex / "EvaporationTensiometers.in");
  TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, Threads(2));
  const EstimationOutcome out = e.Create();
  ASSERT_TRUE(out.completed) << out.failure;
  TSoil s = e.Soil();
  EXPECT_NEAR(s.Alpha[1], 0.03, 0.03 * 0.03);  // truth: EVTTrue.dat
  EXPECT_NEAR(s.Np[1], 1.6, 1.6 * 0.02);
  EXPECT_NEAR(s.Zeta[1], 0.05, 0.01);
  TSoil truth = lc.materials.soil();
  truth.Ak[1] = 0.5, truth.Bk[1] = 0.375;
  for (double w : {0.2, 0.25, 0.3, 0.35})
    EXPECT_NEAR(std::log10(s.HydraulicConductivity(w, s.Tref[1], 1)),
                std::log10(truth.HydraulicConductivity(w, truth.Tref[1], 1)), 0.1)
        << "theta " << w;
  for (const char* f : {"_RetData.csv", "_direct_K.csv", "_direct_K_parabolic.csv", "_IPE.csv"})
    EXPECT_TRUE(fs::exists(ex / (std::string("EvaporationTensiometers") + f))) << f;
  const std::string direct = Text(ex / "EvaporationTensiometers_direct_K.csv");
  EXPECT_EQ(direct.rfind("Directly estimated hydraulic conductivities with the Linear Method\n"
                         "VWC, K(cm/s), log10(K), time\n", 0), 0u);
}

// The window shows the fitted retention curve before the conductivity stage; closing it
// there ends the estimation as stopped, before the conductivity stage.
TEST(EvaporationTensiometers, ClosingTheRetentionResultEndsTheEstimation) {
  Examples ex("evaporation_shown");
  Loaded lc(ex / "EvaporationTensiometers.in");
  EstimatorOptions o = Threads(1);
  std::vector<int> shown;
  double alpha = 0;
  o.showSoil = [&](int stage, const TSoil& fitted) {
    shown.push_back(stage);
    alpha = fitted.Alpha[1];
    return false;
  };
  TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, o);
  const EstimationOutcome out = e.Create();
  EXPECT_TRUE(out.stopped);
  ASSERT_FALSE(out.report.empty());
  for (const std::string& line : out.report)
    EXPECT_EQ(line.find("Estimation of Hydraulic Conductivity"), std::string::npos) << line;
  EXPECT_EQ(shown, std::vector<int>{1});
  EXPECT_NEAR(alpha, 0.03, 0.03 * 0.03);  // the fitted curve, not the start (EVTStart.dat)
}

// The dispersivity from a concentration profile: the bundled example recovers it, and the
// one-parameter search keeps within 0 .. the column depth, also where the objective only
// flattens out towards large dispersivities (a profile without a peak), instead of widening
// its bracket without end.
TEST(SoluteDispersivity, IsRecoveredAndTheSearchStaysWithinItsBounds) {
  struct Row {
    const char* name;
    bool flatProfile;
  } rows[] = {{"bundled", false}, {"flat", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Examples ex(std::string("dispersivity_") + row.name);
    if (row.flatProfile) {
      std::string flat;
      for (int z = 5; z <= 35; z += 2) flat += std::to_string(z) + ", " + (z % 4 ? "0.50" : "0.51") + "\n";
      Write(ex / "SD_profile.csv", flat);
    }
    Loaded lc(ex / "SoluteDispersivity.in");
    if (row.flatProfile) lc.c->Z_LB = 40, lc.c->T_end = 10;  // h; short runs
    TParamEstimator e(*lc.c, lc.materials.soil(), lc.host, Threads(2));
    const EstimationOutcome out = e.Create();
    ASSERT_TRUE(out.completed) << out.failure;
    const double lambda = e.Soil().Dispersivity[1];  // cm
    if (!row.flatProfile) EXPECT_NEAR(lambda, 0.48, 0.03);  // D = 0.5 cm2/h less diffusion, at 1 cm/h
    // Trial lines of the report: "value, 0, objective".
    std::istringstream report(Text(ex / "SoluteDispersivity_IPE.csv"));
    int trials = 0;
    for (std::string line; std::getline(report, line);) {
      if (line.find(", 0, ") == std::string::npos) continue;
      ++trials;
      const double v = std::stod(line);
      EXPECT_GE(v, 0) << line;
      EXPECT_LE(v, lc.c->Z_LB) << line;
    }
    EXPECT_GT(trials, 5);
  }
}
