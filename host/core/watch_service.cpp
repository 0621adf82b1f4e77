/*
 * Runs one thread per watch. Each thread reads raw changes from its backend, folds them in a
 * watch_coalescer and passes the batches to the sink once the changes settle or the maximum wait
 * runs out. watch builds the backend outside the lock, then takes an id, starts the thread and
 * stores the entry under the lock. unwatch and the destructor take entries out under the lock,
 * then set stopping, wake the backend and join outside it.
 */
#include "watch_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace scrivlo::core {

namespace {
using clock = std::chrono::steady_clock;
}

struct watch_service::active_watch {
  std::unique_ptr<watch_backend> backend;
  std::atomic<bool> stopping{false};
  std::thread thread;

  void run(std::int64_t id, int delay_ms, const sink& on_changes) {
    const auto delay = std::chrono::milliseconds(delay_ms);
    // With a 50 ms delay the maximum wait is 1000 ms; with a 300 ms delay it is 3000 ms.
    const auto max_wait = std::max(delay * 10, std::chrono::milliseconds(1000));
    watch_coalescer pending;
    clock::time_point first{}, last{};
    std::vector<raw_change> changes;
    while (!stopping) {
      int timeout = -1;
      if (!pending.empty()) {
        auto due = std::min(last + delay, first + max_wait);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - clock::now());
        // duration_cast truncates, so 1 ms is added to avoid waking just before the due time. A
        // due time already past gives 0, and the poll returns at once.
        timeout = static_cast<int>(std::max<std::int64_t>(0, left.count() + 1));
      }
      changes.clear();
      backend->read_changes(timeout, changes);
      // Checked right after the wait, so a wake from unwatch or the destructor does not deliver
      // pending batches.
      if (stopping) break;
      auto now = clock::now();
      if (!changes.empty()) {
        // first marks the start of a quiet period; last moves with every read that brings changes.
        if (pending.empty()) first = now;
        last = now;
        for (const auto& change : changes) pending.add(change);
      }
      // With a 100 ms delay, changes at t=0 and t=50 fall due at t=150, unless the maximum wait
      // (1000 ms after t=0) comes first.
      if (!pending.empty() && now >= std::min(last + delay, first + max_wait)) {
        auto batches = pending.take();
        // Changes that cancel out (a temporary file come and gone) leave nothing to report.
        if (!batches.empty()) on_changes(id, std::move(batches));
      }
    }
  }
};

watch_service::watch_service(sink on_changes) : m_sink(std::move(on_changes)) {}

watch_service::~watch_service() {
  // The watches are taken out under the lock, then each thread is stopped and joined outside it.
  std::map<std::int64_t, std::unique_ptr<active_watch>> watches;
  {
    std::lock_guard lock(m_mutex);
    watches.swap(m_watches);
  }
  for (auto& [id, w] : watches) {
    w->stopping = true;
    w->backend->wake();
    w->thread.join();
  }
}

result<std::int64_t> watch_service::watch(const std::string& path, bool recursive, int delay_ms) {
  std::string root = path;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  auto backend = make_watch_backend(root, recursive);
  if (!backend) return backend.err();
  auto w = std::make_unique<active_watch>();
  w->backend = std::move(*backend);
  std::lock_guard lock(m_mutex);
  std::int64_t id = m_next_id++;
  // The thread gets a raw pointer. The map owns the active_watch until unwatch or the destructor
  // takes it out and joins the thread.
  w->thread = std::thread([raw = w.get(), id, delay_ms, this] { raw->run(id, delay_ms, m_sink); });
  m_watches.emplace(id, std::move(w));
  return id;
}

result<void> watch_service::unwatch(std::int64_t watch_id) {
  std::unique_ptr<active_watch> w;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_watches.find(watch_id);
    if (it == m_watches.end()) return {};  // already stopped
    w = std::move(it->second);
    m_watches.erase(it);
  }
  w->stopping = true;
  w->backend->wake();
  w->thread.join();
  return {};
}

}  // namespace scrivlo::core
