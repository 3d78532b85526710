/*
 * Runs numbered cases on a small pool of threads that take indices from a shared counter,
 * reporting each outcome under one lock, and keeps each case's warnings in its BatchHost.
 */
#include "cli/Batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tavro {

// hardware_concurrency may answer 0, so at least one thread is used.
int DefaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int ForEachCase(std::size_t count, int jobs, const std::function<CaseOutcome(std::size_t)>& work,
                const std::function<void(std::size_t, const CaseOutcome&)>& report) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex reporting;
  auto worker = [&] {
    // Each pass claims the next unclaimed index, so every case runs exactly once on whichever
    // thread takes it.
    for (std::size_t k = next++; k < count; k = next++) {
      CaseOutcome o;
      try {
        o = work(k);
      } catch (const std::exception& e) {
        o = {1, "failed", std::string(e.what()) + "\n"};
      }
      if (o.exit != 0) failed = true;
      const std::lock_guard lock(reporting);
      report(k, o);
    }
  };
  // Never more threads than cases; the calling thread is one of them, so jobs = 4 starts three
  // more, and count 0 starts none.
  const std::size_t threads = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(jobs, 1)));
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  return failed ? 1 : 0;
}

void BatchHost::message(const std::string& text) {
  if (text.rfind("Run time = ", 0) == 0) return;  // the summary line gives the time
  messages += "warning: " + text + "\n";
}

}  // namespace tavro
