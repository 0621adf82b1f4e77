// Recursive folder watches with a quiet delay: changes are collected until `delay_ms` pass
// without a new one (or at most ten delays after the first, so a folder that never settles is
// still reported), folded per path, then handed to the sink as batches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "result.h"
#include "watch_coalescer.h"

namespace scrivlo::core {

class watch_service {
 public:
  // Called on the watch's own thread.
  using sink = std::function<void(std::int64_t watch_id, std::vector<change_batch> batches)>;

  explicit watch_service(sink on_changes);
  ~watch_service();  // stops every watch
  watch_service(const watch_service&) = delete;
  watch_service& operator=(const watch_service&) = delete;

  result<std::int64_t> watch(const std::string& path, bool recursive, int delay_ms);
  // Stops a watch; pending changes are dropped. Stopping an unknown or stopped watch is a no-op.
  result<void> unwatch(std::int64_t watch_id);

 private:
  struct active_watch;
  sink m_sink;
  std::mutex m_mutex;
  std::int64_t m_next_id = 1;
  std::map<std::int64_t, std::unique_ptr<active_watch>> m_watches;
};

}  // namespace scrivlo::core
