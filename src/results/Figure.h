// The run-time figure: what a run hands over at each recording instant, copied out of the
// engine so that the window can draw it on its own thread, and the drawing itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "results/Charts.h"

namespace tavro {

struct Case;
class TSimulator;
class TSoil;

// A copy of the few arrays and figures the run-time figure draws (node arrays 0..N,
// 1-based use; fluxes positive downward in cm per time unit, as the engine holds them).
struct FigureSnapshot {
  ChartState S;
  ReportState R;
  double T_end = 0, Int_rec = 1;
  std::vector<double> Zc, W, Swp, Swr, WIce, C, T, P, QL, QV;
  // Recorded series from the first drawn record to Counter (index 0 is the first record).
  std::vector<double> Time, WTime1, CTime1, TTime1, PTime1, QL_bot, Evap;
  std::vector<double> Transp;  // transpiration rate over the interval before each record, mm/d
  std::vector<double> PBot;    // prescribed bottom head at each record (cm); empty without one
  int first = 0;  // record number of index 0

  // An estimation: measured against simulated series from their first entry, the measured
  // profiles, and the soil and case data of the property chart.
  struct Estimation {
    std::vector<double> recTime, cumD, cumE;  // records 1..Counter
    std::vector<double> tOut, out, tEvap, evap, tTens, tens, tBot, bot;  // bot from entry 0
    std::vector<double> zm, wm, zms, cm;
    std::shared_ptr<TSoil> soil;
    std::shared_ptr<Case> property;  // what the property chart reads of the case
    bool topDrying = true;
  };
  std::shared_ptr<Estimation> estimation;  // null outside an estimation
};

// The case's part of the chart state (time 0, no engine values).
ChartState CaseChartState(const Case& c);

// The empty charts of a case, before its first figure.
void DrawEmptyFigure(TCharts& charts, const Case& c);
void DrawEmptyFigure(TCharts& charts, const ChartState& s);

// What the engine state gives at a recording instant. The engine sums the time increments
// from the start of the run; the report shows their average since the sums were
// `sumBefore` and `stepsBefore`. `wfc` is the field capacity of layer 1 (θ), NaN when
// unknown. A run that ended on a value that is not finite gives none of its numbers: the
// case's empty charts, and the report says why the run ended.
FigureSnapshot TakeSnapshot(const TSimulator& sim, const Case& c, double wfc,
                            double sumBefore = 0, int stepsBefore = 0);

// First record of the history window: about the last nine days once day 9 is reached.
int FirstDrawnRecord(int dayCounter, int tUnit, double intRec, int counter);

// Draws the depth profiles, the flux profile, the histories and the report (only the empty
// charts and the report of a failed run). The fluxes are shown in mm/d positive upward; QL
// and QV hold exactly their values again afterwards.
void DrawFigure(TCharts& charts, FigureSnapshot& f);

// A run's own display, beside the Host: the field capacity for the report, and the state
// after the time loop (drawn whether or not drawing is on).
class RunDisplay {
 public:
  virtual ~RunDisplay() = default;
  virtual void fieldCapacity(double wfc) = 0;
  virtual void finalState(const TSimulator& sim) = 0;
  // A line on how long work goes on (an estimation's objective after each evaluation).
  virtual void status(const std::string& text) { (void)text; }
  // An estimation's fitted soil, shown and waited for: after the retention stage (stage 1;
  // false ends the estimation) and at the end (stage 2).
  virtual bool showFittedSoil(int stage, const TSoil& fitted) {
    (void)stage, (void)fitted;
    return true;
  }
};

}  // namespace tavro
