#include "app/CaseRun.h"

#include <QMetaObject>
#include <QThread>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/Simulator.h"

namespace tavro {

namespace {

// The window's start-up leaves the upper halves of the AVX registers in use, and a new
// thread inherits that state. The engine's SSE code then pays a state transition on every
// call into the maths library, which made a run about six times slower than in tavro1d.
void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace

RunResult EngineNotAvailable(const Case&, Host&) {
  return {false,
          "The simulation engine is not available in this build of TAVRO_1D; "
          "the case was not run."};
}

// What the run sees of the user: the stop flag, and messages that go to the window.
// Nobody can answer a question during a run, so a value that does not convert fails it.
// At each recording instant the run copies what the figure needs (in its own thread) and
// tells the window, which draws the copy; the live engine never reaches the window.
class CaseRunner::WorkerHost : public SilentHost, public RunDisplay {
 public:
  explicit WorkerHost(CaseRunner& runner) : runner_(runner) {}
  void message(const std::string& text) override {
    const QString t = QString::fromStdString(text);
    QMetaObject::invokeMethod(
        &runner_, [r = &runner_, t] { emit r->message(t); }, Qt::QueuedConnection);
  }
  bool stopRequested() override { return runner_.stop_; }
  // A question waits for the window, unless the window is closing (it waits for the run).
  bool confirm(const std::string& question) override {
    if (runner_.closing_ || !runner_.question_) return false;
    bool answer = false;
    const QString q = QString::fromStdString(question);
    QMetaObject::invokeMethod(
        &runner_, [&] { answer = !runner_.closing_ && runner_.question_(q); },
        Qt::BlockingQueuedConnection);
    return answer;
  }

  bool showFittedSoil(int stage, const TSoil& fitted) override {
    if (!runner_.soilViewer_) return true;  // nobody to show it to
    if (runner_.closing_) return false;     // the window closes: the run ends anyway
    bool goOn = false;
    QMetaObject::invokeMethod(
        &runner_, [&] { goOn = !runner_.closing_ && runner_.soilViewer_(stage, fitted); },
        Qt::BlockingQueuedConnection);
    return goOn;
  }

  void recorded(const TSimulator& sim) override {
    const Case& c = sim.RunCase();
    runner_.records_ = c.Counter;
    if (c.Int_rec > 0) runner_.expected_ = static_cast<int>(std::ceil(c.T_end / c.Int_rec));
    if (runner_.graph_ && c.Mode != 2) hand(sim);
    sumBefore_ = sim.AvDt;
    stepsBefore_ = c.NAvDT;
    notify();
    ClearUpperVectorState();  // after the window's code ran here, before the engine goes on
  }
  void fieldCapacity(double wfc) override { wfc_ = wfc; }
  void status(const std::string& text) override {
    const QString t = QString::fromStdString(text);
    QMetaObject::invokeMethod(
        &runner_, [r = &runner_, t] { emit r->status(t); }, Qt::QueuedConnection);
  }
  void finalState(const TSimulator& sim) override {
    hand(sim);
    notify();
  }
  void reset() {
    wfc_ = std::numeric_limits<double>::quiet_NaN();
    sumBefore_ = 0;
    stepsBefore_ = 0;
  }

 private:
  void hand(const TSimulator& sim) {
    auto f = std::make_shared<FigureSnapshot>(
        TakeSnapshot(sim, sim.RunCase(), wfc_, sumBefore_, stepsBefore_));
    std::lock_guard lock(runner_.snapshotMutex_);
    runner_.snapshot_ = f;
  }
  void notify() {
    if (runner_.notifyPending_.exchange(true)) return;
    QMetaObject::invokeMethod(
        &runner_,
        [r = &runner_] {
          r->notifyPending_ = false;
          emit r->recorded();
        },
        Qt::QueuedConnection);
  }
  CaseRunner& runner_;
  double wfc_ = std::numeric_limits<double>::quiet_NaN();
  double sumBefore_ = 0;  // the engine's step sums at the last recording instant
  int stepsBefore_ = 0;
};

std::shared_ptr<FigureSnapshot> CaseRunner::takeSnapshot() {
  std::lock_guard lock(snapshotMutex_);
  return std::move(snapshot_);
}

CaseRunner::CaseRunner(RunCase run, QObject* parent)
    : QObject(parent), run_(std::move(run)), host_(std::make_unique<WorkerHost>(*this)) {
  if (!run_) run_ = EngineNotAvailable;
}

CaseRunner::~CaseRunner() {
  closing_ = true;
  requestStop();
  wait();
  delete thread_;  // its finished handler will not run any more
}

bool CaseRunner::start(std::unique_ptr<Case> work) {
  if (running() || !work) return false;
  work_ = std::move(work);
  stop_ = false;
  result_ = {};
  records_ = 0;
  expected_ = 0;
  host_->reset();
  takeSnapshot();
  thread_ = QThread::create([this] {
    ClearUpperVectorState();
    try {
      result_ = run_(*work_, *host_);
    } catch (const std::exception& e) {
      result_ = {false, e.what()};
    } catch (...) {
      result_ = {false, "The run failed for an unknown reason."};
    }
  });
  connect(thread_, &QThread::finished, this, [this] {
    thread_->deleteLater();
    thread_ = nullptr;
    emit finished(result_.ok, QString::fromStdString(result_.message));
  });
  thread_->start();
  return true;
}

void CaseRunner::wait() {
  if (thread_) thread_->wait();
}

}  // namespace tavro
