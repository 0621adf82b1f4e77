// Folds the raw changes of one quiet period into one net change per path: a file created and
// then modified is a create, created and removed again is nothing, removed and created again
// is a modify. A rename arrives as a remove of the old path and a create of the new one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "watch_backend.h"

namespace scrivlo::core {

struct change_batch {
  change_kind kind;
  std::vector<std::string> paths;  // sorted
};

class watch_coalescer {
 public:
  void add(const raw_change& change);
  bool empty() const { return m_paths.empty() && m_rescans.empty(); }
  // The net changes, grouped by kind in the order rescan, remove, create, modify, other; then
  // clears.
  std::vector<change_batch> take();

 private:
  struct net {
    bool existed_before;
    bool exists_now;
    bool content_changed;
  };
  std::map<std::string, net> m_paths;
  std::vector<std::string> m_rescans;
};

const char* to_string(change_kind kind);

}  // namespace scrivlo::core
