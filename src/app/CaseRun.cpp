#include "app/CaseRun.h"

#include <QMetaObject>
#include <QThread>
#include <exception>

namespace tavro {

RunResult EngineNotAvailable(Case&, Host&) {
  return {false,
          "The simulation engine is not available in this build of TAVRO_1D; "
          "the case was not run."};
}

// What the run sees of the user: the stop flag, and messages that go to the window.
// Nobody can answer a question during a run, so a value that does not convert fails it.
class CaseRunner::WorkerHost : public Host {
 public:
  explicit WorkerHost(CaseRunner& runner) : runner_(runner) {}
  std::optional<double> askFloat(const std::string&, const std::string&, double,
                                 const ValueSource&) override {
    return std::nullopt;
  }
  std::optional<long long> askInteger(const std::string&, const std::string&, long long,
                                      const ValueSource&) override {
    return std::nullopt;
  }
  void message(const std::string& text) override {
    const QString t = QString::fromStdString(text);
    QMetaObject::invokeMethod(
        &runner_, [r = &runner_, t] { emit r->message(t); }, Qt::QueuedConnection);
  }
  bool stopRequested() override { return runner_.stop_; }

 private:
  CaseRunner& runner_;
};

CaseRunner::CaseRunner(RunCase run, QObject* parent)
    : QObject(parent), run_(std::move(run)), host_(std::make_unique<WorkerHost>(*this)) {
  if (!run_) run_ = EngineNotAvailable;
}

CaseRunner::~CaseRunner() {
  requestStop();
  wait();
  delete thread_;  // its finished handler will not run any more
}

bool CaseRunner::start(std::unique_ptr<Case> work) {
  if (running() || !work) return false;
  work_ = std::move(work);
  stop_ = false;
  result_ = {};
  thread_ = QThread::create([this] {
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
