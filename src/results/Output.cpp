/*
 * Replays a run's recorded profiles as an animation on a chart view, one record file per frame.
 * PrepareAnime must succeed first: it may restore archived records, takes the node count from
 * record 0, counts the unbroken run of record files to set lastFrame_, and loads the observation,
 * flux-rate and bottom-head series. A QTimer calls UpdateClock, which moves counter_ forward or
 * back by one record, or four when fast, and calls DisplayIt; the click methods change direction,
 * speed and interval. DisplayIt converts one record's units, adds the time series up to that frame
 * and hands a FigureSnapshot to the view. Everything reads film_, a copy of the case taken at
 * preparation, so closing it makes every click a no-op.
 */
#include "results/Output.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "case/Case.h"
#include "case/History.h"
#include "engine/SeriesInterpolation.h"
#include "results/ChartView.h"
#include "results/Figure.h"
#include "util/FileIO.h"
#include "util/Paths.h"

namespace tavro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// One bound for the frame count and for the rows read from the observation and flux files.
constexpr int MaxRecords = 6000;  // the series hold records 0..6000

}  // namespace

TOutputResults::TOutputResults(ChartView* view, QObject* parent) : QObject(parent), view_(view) {
  // 250 ms is also the interval Play_or_StopClick restores on every press.
  timer_.setInterval(250);
  connect(&timer_, &QTimer::timeout, this, &TOutputResults::UpdateClock);
}

TOutputResults::~TOutputResults() = default;

void TOutputResults::close() {
  stop();
  // With film_ gone, prepared() is false and every click method returns at once.
  film_.reset();
  observation_.clear();
  rates_ = {};
}

bool TOutputResults::PrepareAnime(const Case& c, QString& problem, bool restore) {
  // Closing first means a failed preparation leaves no film of an earlier case behind.
  close();
  problem.clear();
  // Loose records are the latest run's: an archive beside them holds an earlier run, which
  // stays packed (closing with Yes replaces it).
  if (restore && !QFileInfo::exists(Q(RecordFile(c.CaseName, 1).string()))) {
    const HistoryOutcome restored = RestoreHistory(c.CaseName);
    if (!restored.ok) problem = Q(restored.message);
  }
  // Record 1 must exist: record 0 alone, which is read below only for the node count, gives
  // nothing to play.
  if (!QFileInfo::exists(Q(RecordFile(c.CaseName, 1).string()))) {
    if (problem.isEmpty())
      problem = "There are no recorded profiles of " + Q(ExtractFileName(c.CaseName)) +
                " to show (record profiles at the interval = 1, then run the case).";
    return false;
  }
  try {
    // nodes_ is the grid size that DisplayIt requires of every later record.
    nodes_ = ReadRecordFile(RecordFile(c.CaseName, 0), c.T_unit, MaxCells).N();
  } catch (const std::exception& e) {
    problem = e.what();
    return false;
  }
  film_ = std::make_unique<Case>(c);
  // The film runs over the records there are, and no further than the case's final time:
  // records beyond it come from an earlier, longer run.
  int end = MaxRecords;
  if (c.Int_rec > 0 && c.T_end > 0)
    end = static_cast<int>(std::min<double>(MaxRecords, std::ceil(c.T_end / c.Int_rec - 1e-9)));
  lastFrame_ = 0;
  // Counts consecutive files from record 1 and stops at the first gap: records 1..7 present, 8
  // missing and end 10 give lastFrame_ = 7.
  while (lastFrame_ < end && QFileInfo::exists(Q(RecordFile(c.CaseName, lastFrame_ + 1).string())))
    ++lastFrame_;
  // A failing series file is only reported through the problem signal, and preparation still
  // succeeds.
  loadSeries();
  counter_ = 0;
  goAhead_ = true;
  fast_ = false;
  return true;
}

void TOutputResults::loadSeries() {
  const Case& c = *film_;
  observation_.clear();
  try {
    // No observation point: no file, and the series stay empty.
    if (c.NumObs >= 1)
      observation_ = ReadNumberRows(c.CaseName + "_observation1.csv", 6, MaxRecords);
    rates_ = ConvertToRate(c.CaseName + "_flux.csv", c.T_unit, MaxRecords);
    tPBot_.clear();
    pBot_.clear();
    // Only a case in mode 1 with lower boundary type 4 has a bottom-head series; otherwise pBot_
    // stays empty and DisplayIt skips it.
    if (c.Mode == 1 && c.L_BC_type == 4)
      for (const auto& row : ReadNumberRows(c.FL_P_bot, 2, 2001)) {
        tPBot_.push_back(row[0]);
        pBot_.push_back(row[1]);
      }
  } catch (const std::exception& e) {
    // Files after the failing one stay unread, and their series keep the empty state close() left.
    emit problem(e.what());
  }
}

void TOutputResults::stop() {
  // stateChanged(false) is sent only on a real change from playing to stopped, so repeated stops
  // notify once.
  const bool was = timer_.isActive();
  timer_.stop();
  if (was) emit stateChanged(false);
}

void TOutputResults::setInterval(int ms) {
  // Example: halving from 250 gives 125, 62, 31, 15, then stays at 15; doubling stops at 4000.
  timer_.setInterval(std::clamp(ms, MinInterval, MaxInterval));
}

void TOutputResults::Play_or_StopClick() {
  if (!film_) return;
  // Play and stop both return to forward, normal speed and 250 ms.
  goAhead_ = true;
  fast_ = false;
  setInterval(250);
  if (timer_.isActive()) {
    stop();
  } else {
    timer_.start();
    emit stateChanged(true);
  }
}

void TOutputResults::SlowClick() { setInterval(2 * timer_.interval()); }

void TOutputResults::FastForwardClick() {
  if (!film_) return;
  if (timer_.isActive()) {
    // Pressing it again while playing forward halves the interval; while playing backward it only
    // turns the direction.
    if (goAhead_) setInterval(timer_.interval() / 2);
  } else {
    Play_or_StopClick();
    fast_ = true;
    // From a stop the film starts at 100 ms with four-record steps.
    setInterval(100);
  }
  goAhead_ = true;
}

void TOutputResults::RewindClick() {
  if (!film_) return;
  if (timer_.isActive()) {
    if (!goAhead_) setInterval(timer_.interval() / 2);
  } else {
    // Play_or_StopClick sets forward; the direction is reversed after it.
    Play_or_StopClick();
    fast_ = true;
    setInterval(100);
  }
  goAhead_ = false;
}

void TOutputResults::StepForward() {
  if (film_ && counter_ < lastFrame_) {
    ++counter_;
    DisplayIt();
  }
}

void TOutputResults::StepBackward() {
  if (film_ && counter_ > 0) {
    --counter_;
    DisplayIt();
  }
}

void TOutputResults::UpdateClock() {
  if (!film_) return stop();
  // A fast tick moves four records.
  const int s = fast_ ? 4 : 1;
  if (goAhead_) {
    // At the last record the film stops, or in Demonstration mode starts again at record 0 and
    // draws it.
    if (counter_ + 1 > lastFrame_) {
      if (!Demonstration) return stop();
      counter_ = 0;
      DisplayIt();
      return;
    }
    // A fast step stops on the last record instead of passing it.
    counter_ = std::min(counter_ + s, lastFrame_);
  } else {
    // Going back, reaching record 0 stops the timer, and the frame is still drawn below.
    if (counter_ == 0) stop();
    counter_ = std::max(0, counter_ - s);
  }
  if (timer_.isActive() || counter_ == 0) DisplayIt();
}

bool TOutputResults::DisplayIt() {
  if (!film_) return false;
  const Case& c = *film_;
  const std::filesystem::path file = RecordFile(c.CaseName, counter_);
  // Example: counter_ 8 without a file stops the film and sets lastFrame_ and counter_ to 7,
  // drawing nothing.
  if (!QFileInfo::exists(Q(file.string()))) {
    // The film ends at the last record there is; the case keeps its final time.
    stop();
    lastFrame_ = std::max(0, counter_ - 1);
    counter_ = lastFrame_;
    return false;
  }
  RecordFrame fr;
  try {
    fr = ReadRecordFile(file, c.T_unit, MaxCells);
    // A record from another grid is refused instead of being drawn with the wrong node count.
    if (fr.N() != nodes_)
      throw FileError(file.string() + ": a record of another grid (" + std::to_string(fr.N()) +
                      " nodes instead of " + std::to_string(nodes_) + ")");
  } catch (const std::exception& e) {
    stop();
    emit problem(e.what());
    return false;
  }

  const int n = fr.N();
  const double time = counter_ * c.Int_rec;
  // T_unit is seconds per time unit, so 1 cm per unit is 10·86400/T_unit mm/d; with T_unit 3600
  // that is 240 mm/d per cm/h.
  const double mmPerDay = 864000.0 / c.T_unit;
  FigureSnapshot f;
  ChartState& s = f.S;
  s = CaseChartState(c);
  s.Mode = 1;  // the film is drawn as a prediction
  s.Time_ = time;
  s.Counter = counter_;
  s.N = n;
  // P[n] is the last entry of a profile indexed up to n.
  s.PBottom = fr.P[n];
  f.T_end = c.T_end;
  f.Int_rec = c.Int_rec;
  f.Zc = fr.Zc;
  f.W = fr.W;
  f.Swp = fr.SWP;
  f.Swr = fr.SWR;
  // The figure gets zero ice at every index 0..n.
  f.WIce.assign(n + 1, 0.0);
  f.C = fr.C;
  f.P = fr.P;
  f.T = fr.T;
  for (double& t : f.T) t += AbsoluteZero;
  // The file holds mm/d positive downward; the figure takes cm per time unit.
  f.QL = fr.QL;
  f.QV = fr.QV;
  for (double& q : f.QL) q /= mmPerDay;
  for (double& q : f.QV) q /= mmPerDay;

  // Example: T_unit 3600 and time 30 give 108000/86400 = 1.25, so day 1, and Time_in_a_day becomes
  // 30 - 24 = 6.
  const int day = static_cast<int>(std::trunc(c.T_unit * time / 86400));
  // Starts at 1 at least, because record k takes observation row k-1 and the rate step from k-1 to
  // k.
  f.first = std::max(1, FirstDrawnRecord(day, c.T_unit, c.Int_rec, counter_));
  for (int k = f.first; k <= counter_; ++k) {
    f.Time.push_back(k * c.Int_rec);
    // Rows beyond the observation file are skipped, so these series may be shorter than Time.
    if (k - 1 < static_cast<int>(observation_.size())) {
      const std::vector<double>& o = observation_[k - 1];
      f.WTime1.push_back(o[1]);
      f.PTime1.push_back(o[2]);
      f.CTime1.push_back(o[3]);
      f.TTime1.push_back(o[4]);
    }
    if (k <= rates_.count()) {
      f.QL_bot.push_back(rates_.QL_bot[k]);
      f.Evap.push_back(rates_.Evap[k]);
      const double dt = rates_.Time[k] - rates_.Time[k - 1];
      // Transpiration rate from cumulative amounts: CumT 1.2 to 1.5 over dt 0.5 gives 0.6 per unit
      // times mmPerDay; a zero or negative dt gives 0.
      f.Transp.push_back(dt > 0 ? (rates_.CumT[k] - rates_.CumT[k - 1]) / dt * mmPerDay : 0);
    }
  }

  if (!pBot_.empty()) {
    // pointer carries over between calls while the frame times in f.Time rise.
    int pointer = 0;
    const int count = static_cast<int>(pBot_.size()) - 1;
    for (double t : f.Time)
      f.PBot.push_back(InterpolateSeries(tPBot_, pBot_, count, pointer, t, pBot_[0]));
  }

  ReportState& r = f.R;
  r.DayCounter = day;
  r.Time_in_a_day = time - day * 86400.0 / c.T_unit;
  r.IniDay = Q(c.IniDay);
  r.AvDt = fr.AvDt;
  r.NAvDT = fr.NAvDT;
  r.W1 = fr.W[1];
  r.C1 = fr.C[1];
  r.T1 = fr.T[1] + AbsoluteZero;
  r.HPond = fr.HPond;
  r.WCumRError = fr.WCumRError;
  r.SCumRError = fr.SCumRError;
  r.ECumRError = fr.ECumRError;
  r.QL_top = c.QL_top;
  r.IrrigationEnd = c.T_QL_top[3];
  r.IrrigationStart = c.T_QL_top[2];
  r.CumEvap = fr.CumEvap;
  r.CumTr = fr.CumTr;
  // Potential transpiration is the actual amount divided by the ratio; a ratio of 0 gives 0.
  r.CumTrP = fr.TrRatio > 0 ? fr.CumTr / fr.TrRatio : 0;
  r.CumInfilt = fr.CumInfilt;

  // The callback holds its own copy of the snapshot, and each call draws from a fresh copy g of
  // it.
  view_->show([f](TCharts& ch) {
    FigureSnapshot g = f;
    DrawFigure(ch, g);
  });
  emit frameShown(counter_, time);
  return true;
}

QString TOutputResults::tbSaveProfileClick() {
  if (!film_) return {};
  const Case& c = *film_;
  const std::filesystem::path from = RecordFile(c.CaseName, counter_);
  const std::string name = from.filename().string();
  try {
    // The current frame's record is copied into BaseDir under the same file name, replacing a file
    // of that name.
    WriteFileAtomic(std::filesystem::path(c.BaseDir) / name, ReadTextFile(from));
  } catch (const std::exception& e) {
    return QString("The profile was not copied.\n%1").arg(e.what());
  }
  return "\"" + Q(name) + "\" has been copied to \n" + Q(c.BaseDir);
}

// Static: it reads the given case, not film_, so it works without a prepared film.
QString TOutputResults::ConvertToRateClick(const Case& c) {
  const std::string flux = c.CaseName + "_flux.csv";
  const std::string rates = c.CaseName + "_rates.csv";
  try {
    // Checking first gives a plainer message than the read error would.
    if (!std::filesystem::exists(flux)) return "There is no " + Q(flux) + "; run the case first.";
    WriteFileAtomic(rates, RatesFileText(ConvertToRate(flux, c.T_unit, MaxRecords)));
  } catch (const std::exception& e) {
    return QString("The rates were not written.\n%1").arg(e.what());
  }
  return "Wrote " + Q(rates);
}

}  // namespace tavro
