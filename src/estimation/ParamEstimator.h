// Inverse parameter estimation: soil hydraulic (or solute) parameters of layer 1 fitted by
// Levenberg–Marquardt to the measurements of a laboratory or field experiment.
// Units: cm, the case's time unit, cm/s for conductivities in the data files.
#pragma once

#include <array>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/Case.h"
#include "core/Host.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"

namespace tavro {

// One objective evaluation of a fitting stage, for progress displays.
struct EstimationStep {
  int stage = 0;         // 1 retention, 2 conductivity, 3 dispersivity
  long runs = 0;         // model runs of the stage so far
  double chi2 = 0;       // objective of the evaluated parameters
  double lambda = 0;     // Levenberg–Marquardt lambda (0 in the one-parameter search)
  std::array<double, 4> share{};  // percent of the objective from terms 1..3 (index 1..3)
  const TSimulator* run = nullptr;  // the run of the evaluated parameters (none in stage 1)
};

struct EstimatorOptions {
  int threads = 0;            // model runs at once; 0: one per core
  std::uint64_t seed = 0;     // random numbers of the model runs
  bool askBeforeSaving = true;  // after a stop; the command line saves without asking
  std::function<void(const EstimationStep&)> progress;  // on the calling thread
  // Where a note that needs no answer goes (the estimation may take minutes); by default to
  // the host's messages.
  std::function<void(const std::string&)> notice;
  // Shows the fitted soil and waits: after the retention stage (stage 1; false ends the
  // estimation as stopped) and after the recorded run (stage 2). On the calling thread.
  std::function<bool(int stage, const TSoil& fitted)> showSoil;
};

struct EstimationOutcome {
  bool completed = false;   // every stage ran and the recorded run was made
  bool stopped = false;     // the user stopped it
  std::string failure;      // why it ended early without a stop ("" otherwise)
  long runs = 0;            // model runs of the last stage
  std::vector<std::string> report;   // the lines of the report file
  std::vector<std::string> written;  // files written
  std::unique_ptr<TSimulator> recorded;  // the run with the fitted parameters, when made
};

// Parameters of a stage, index 1..8 as the report numbers them.
using ParamVector = std::array<double, 9>;
using Matrix = std::array<std::array<double, 9>, 9>;

// Solves a·x = b for m right-hand sides in place by Gauss–Jordan elimination with full
// pivoting; a becomes its inverse. False when the matrix is singular (nothing usable then).
bool GaussJ(Matrix& a, int n, Matrix& b, int m);
// Spreads the mfit × mfit covariance over the ma parameters, zeros for held ones.
void CovSrt(Matrix& covar, int ma, const ParamVector& ia, int mfit);

class TParamEstimator {
 public:
  TParamEstimator(const Case& c, const TSoil& soil, Host& host, EstimatorOptions options = {});
  ~TParamEstimator();

  // The whole estimation: measured data, derived retention points, every fitting stage,
  // the reports, and one recorded run with the fitted parameters. The case and soil given
  // stay as they were; Soil() holds the fitted parameters afterwards.
  EstimationOutcome Create();
  const TSoil& Soil() const { return *soil_; }
  const Case& WorkCase() const { return *c_; }

  // ---- pieces used by Create, open for tests ----
  void LoadMeasuredData();          // steps 3-5 of the set-up
  void DeriveRetentionPoints();
  // The objective at `a` for the current stage, without derivatives (one model run).
  double Objective(const ParamVector& a, int fitMode);
  void SetUpStage(int fitMode, ParamVector& a, ParamVector& ia);
  std::vector<double> RetentionFunction(const ParamVector& a) const;
  bool Marquadt(ParamVector& a, ParamVector& ia);  // one stage; false when it ended early
  enum class StepResult { Done, Stopped, Singular };
  // One Levenberg–Marquardt step; alamda < 0 starts a search, alamda = 0 ends it with the
  // standard deviations and correlations.
  StepResult MrqMin(ParamVector& a, const ParamVector& ia, Matrix& covar, Matrix& alpha,
                    double& chisq, double& alamda);

  int MA = 0;
  int NDATA = 0;
  int SN = 1;
  int FitMode = 0;
  long NumPerform = 0;
  bool GSM = false;
  double T_Limit = 0;
  static constexpr double P_Bot_Limit = -160;  // cm
  ParamVector A_Min{}, A_Max{};
  std::array<std::string, 11> ParamName, FittedParamName;
  std::array<std::string, 21> Msg;
  std::vector<std::string> StrList1, StrList2;
  std::vector<double> x, y, sig, YMod0;  // data 1..NDATA; responses at the current a
  std::array<double, 4> ObjFunc_{}, RMSE{};
  int NumDirectKData = 0, NumDirectKData_Parabolic = 0;
  double ParLB_A = 0, ParLB_B = 0;

 private:
  void SetMessages();
  void LoadByType();
  void LoadOutflowData();
  void LoadTensiometerReadings();
  void LoadMeasuredCumulativeEvaporation();
  double LoadMeasuredWaterContentProfile();
  void LoadMeasuredConcentrationProfile();
  void PrepareCumulativeEvaporation(int n);
  void RecommendInitialValues();
  void WriteRetentionPoints();
  void DirectConductivities();
  void GetHydraulicConductivityDirectly_with_the_LinearMethod(double D, double w, double& q);
  void GetHydraulicConductivityDirectly_with_the_ParabolicMethod();
  void WriteDirectConductivities();
  void WriteMeasuredProfile();
  void UseLowerTensiometerAsBottom();

  // Data blocks of a stage: x, y and the scale of each block, and how the model answers.
  enum class Response {
    Retention,       // theta on the fitted branch at a pressure head (stage 1)
    RetentionDrying, // theta on the drying branch at a pressure head
    Outflow,         // cumulative drainage at a time
    OutflowLimited,  // the same, 0 from T_Limit on
    Tensiometer1,    // pressure head of observation point 1 at a time
    Tensiometer2,
    Evaporation,     // cumulative evaporation at a time
    Slices,          // mean water content of the sampled slices at the end
    Front,           // wetting-front depth at a time
    NodeWater,       // water content of the node at a depth, at the end
    NodeConcentration,
    Log10K,          // log10 K (cm/s) at a water content
    LnK,             // ln K (cm/s) at a water content
    SliceAbove,      // mean water content above Z_slice at the end
    MeanWater,       // mean water content of the column at the end
  };
  struct Block {
    int first, last;  // data first..last
    int term;         // objective term 1..3, 0 for none
    Response response;
  };
  std::vector<Block> blocks_;
  void BuildData();
  template <class A, class B>
  void AddBlock(const A& xs, const B& ys, int count, int term, Response r);
  void AddDatum(double xv, double yv, double s, int term, Response r);
  void SetSigma(int first, int last);
  int appendedRet_ = 0;  // points the experiment adds after the additional retention data

  // acceptBelow: the objective a trial must not exceed to be taken; the derivative runs of
  // a trial above it are skipped, as their results would be thrown away.
  bool MrqCof(ParamVector& a, const ParamVector& ia, Matrix& alpha, ParamVector& beta,
              double& chisq, double acceptBelow = INFINITY);
  double ChiSquare(const std::vector<double>& ymod) const;
  int mfit_ = 0;
  ParamVector atry_{}, beta_{};
  bool GoldenSection(ParamVector& a, const ParamVector& ia);
  void Progress(double chisq, double alamda);
  void Report(const ParamVector& a, const ParamVector& ia, double alamda, double chisq);
  void StandardDeviations(Matrix& covar, const ParamVector& ia);
  void WriteBack(const ParamVector& a);
  void OutputResults(const ParamVector& a, const ParamVector& ia);
  bool SayGoodbye(EstimationOutcome& out);

  // Model responses of one parameter vector: a whole run, on any thread.
  struct ModelRun {
    std::vector<double> ymod;  // 1..NDATA
    bool stopped = false;
    bool failed = false;       // ended early, or a value is not finite
    bool skipped = false;      // not run: the first run of its batch made it useless
    std::unique_ptr<TSoil> soil;      // the run's soil, which its simulator refers to
    std::unique_ptr<TSimulator> sim;
  };
  void ApplyParameters(const ParamVector& a, TSoil& soil) const;
  ModelRun GetSimulationResults(const ParamVector& a, Host& host) const;
  void Responses(TSimulator& sim, TSoil& soil, std::vector<double>& ymod) const;
  void EvaporationMethodWithoutTensiometers(const TSimulator& sim, const Block& b,
                                            std::vector<double>& ymod) const;
  // Runs every vector; once the first run is done, `needRest` may say that the others are
  // not needed (they are then marked skipped, or stopped where they were).
  std::vector<ModelRun> RunModels(const std::vector<ParamVector>& vectors,
                                  const std::function<bool(const ModelRun&)>& needRest = {});
  int Threads() const;

  const Case& input_;
  Host& host_;
  EstimatorOptions options_;
  std::unique_ptr<Case> c_;      // the case with its measured data, as fitted
  std::unique_ptr<Case> final_;  // the same before the column is cut at a tensiometer
  std::unique_ptr<TSoil> soil_;
  std::unique_ptr<TSimulator> lastRun_;  // the unperturbed run of the last evaluation
  std::unique_ptr<TSoil> lastSoil_;
  std::atomic<bool> stop_{false};
  std::string failure_;
  std::vector<std::string> written_;
};

}  // namespace tavro
