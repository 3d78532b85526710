// Running a case away from the window: the run works on its own copy of the case in a
// worker thread, Esc reaches it through an atomic stop flag polled between steps, and the
// outcome comes back on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "case/Case.h"
#include "core/Host.h"
#include "results/Figure.h"

class QThread;

namespace tavro {

struct RunResult {
  bool ok = false;
  std::string message;  // shown to the user when not empty
};

// One run of a case as its Mode asks: a prediction, an inverse estimation or the
// optimisation of the irrigation amount. Polls host.stopRequested() between steps.
using RunCase = std::function<RunResult(const Case& c, Host& host)>;

// What a runner given no run does: it says that there is no engine to run the case.
RunResult EngineNotAvailable(const Case& c, Host& host);

class CaseRunner : public QObject {
  Q_OBJECT
 public:
  explicit CaseRunner(RunCase run, QObject* parent = nullptr);
  ~CaseRunner() override;  // stops a run and waits for it

  // Starts a run of `work`, which the run reads and never changes; false when a run is
  // going on.
  bool start(std::unique_ptr<Case> work);
  bool running() const { return thread_ != nullptr; }
  void requestStop() { stop_ = true; }
  bool stopRequested() const { return stop_; }
  // Drawing at each recording instant (F2), read by the run.
  void setGraph(bool on) { graph_ = on; }
  bool graph() const { return graph_; }
  // Blocks until the run has ended (closing the window).
  void wait();
  // Asks the user a yes/no question for the run (on the window's thread, the run waiting).
  using Question = std::function<bool(const QString& text)>;
  void setQuestion(Question q) { question_ = std::move(q); }
  // Shows an estimation's fitted soil (on the window's thread, the run waiting); false
  // after the retention stage ends the estimation.
  using SoilViewer = std::function<bool(int stage, const TSoil& fitted)>;
  void setSoilViewer(SoilViewer v) { soilViewer_ = std::move(v); }
  // The window is closing: the run is stopped and nothing more is asked.
  void closing() { closing_ = true; }
  // The latest figure handed over by the run (null when none is waiting). Only the last
  // one is kept: a slow window skips figures rather than holding the run up.
  std::shared_ptr<FigureSnapshot> takeSnapshot();
  // Recording instants passed and expected in the current run.
  int recordsDone() const { return records_; }
  int recordsExpected() const { return expected_; }

 signals:
  void message(const QString& text);
  void status(const QString& text);  // how the work goes, for the status bar
  // A recording instant has passed: a new figure when drawing is on, else only progress.
  void recorded();
  void finished(bool ok, const QString& message);

 private:
  class WorkerHost;
  RunCase run_;
  std::unique_ptr<Case> work_;
  std::unique_ptr<WorkerHost> host_;
  RunResult result_;
  QThread* thread_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<bool> graph_{false};
  std::atomic<bool> closing_{false};
  Question question_;
  SoilViewer soilViewer_;
  std::atomic<int> records_{0}, expected_{0};
  std::atomic<bool> notifyPending_{false};
  std::mutex snapshotMutex_;
  std::shared_ptr<FigureSnapshot> snapshot_;
};

}  // namespace tavro
