// The result viewer: replays the recorded states of a run on the main window's charts like
// a film, converts the cumulative amounts into rates and copies the shown record beside the
// case. It works on its own copy of the case: watching never changes the case.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "engine/Replay.h"

namespace tavro {

struct Case;
class ChartView;

class TOutputResults : public QObject {
  Q_OBJECT
 public:
  // Timer interval bounds (ms): fast-forward halves and "slow" doubles within them.
  static constexpr int MinInterval = 15, MaxInterval = 4000;

  explicit TOutputResults(ChartView* view, QObject* parent = nullptr);
  ~TOutputResults() override;

  // Restores the case's archive into History/ (`restore`, and only when the case has no
  // loose records: those are the latest run's), reads the observation and flux files and starts the film
  // at record 0. False when the case has no records to show; `problem` says why, or
  // what went wrong with the archive.
  bool PrepareAnime(const Case& c, QString& problem, bool restore = true);
  bool prepared() const { return film_ != nullptr; }
  void close();  // forgets the film (another case opened)

  void Play_or_StopClick();
  void SlowClick();
  void FastForwardClick();
  void RewindClick();
  void StepForward();
  void StepBackward();
  void UpdateClock();  // the timer's tick
  // Reads and draws the record of frame Counter; false when it cannot be shown.
  bool DisplayIt();
  // Copies the shown record beside the case; the message to show.
  QString tbSaveProfileClick();
  // Writes NAME_rates.csv of case `c` from its NAME_flux.csv; the message to show.
  static QString ConvertToRateClick(const Case& c);

  int Counter() const { return counter_; }
  int LastFrame() const { return lastFrame_; }
  bool Playing() const { return timer_.isActive(); }
  bool Forward() const { return goAhead_; }
  bool Fast() const { return fast_; }
  int Interval() const { return timer_.interval(); }
  bool Demonstration = false;  // at the end the film starts again from record 0

 signals:
  // Playing started or stopped: the window enables its buttons.
  void stateChanged(bool playing);
  // Frame `counter` (time `time`, in the case's time unit) has been drawn.
  void frameShown(int counter, double time);
  // Something the user should read (a record that cannot be shown).
  void problem(const QString& text);

 private:
  void stop();
  void setInterval(int ms);
  void loadSeries();

  ChartView* view_;
  QTimer timer_;
  std::unique_ptr<Case> film_;  // the case as it was when the film was opened
  int counter_ = 0, lastFrame_ = 0, nodes_ = 0;
  bool goAhead_ = true, fast_ = false;
  std::vector<std::vector<double>> observation_;  // rows of NAME_observation1.csv
  std::vector<double> tPBot_, pBot_;  // the bottom-head series of the case, when it has one
  RateSeries rates_;
};

}  // namespace tavro
