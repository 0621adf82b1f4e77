// What a platform's file-change notification gives the watch service: raw changes under one
// folder, one path each. The Linux implementation is watch_inotify.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace scrivlo::core {

// `rescan`: changes were lost (the kernel's queue overflowed); whatever lies under the path may
// have changed and has to be looked at again.
enum class change_kind { create, modify, remove, other, rescan };

struct raw_change {
  change_kind kind;
  std::string path;  // absolute
};

class watch_backend {
 public:
  virtual ~watch_backend() = default;
  // Waits up to timeout_ms (-1: no limit) for changes and appends them to out. Returns early
  // when wake() is called from another thread.
  virtual void read_changes(int timeout_ms, std::vector<raw_change>& out) = 0;
  virtual void wake() = 0;
};

// Watches `path` (a folder, and with `recursive` every folder below it, including folders
// created later; or a single file).
result<std::unique_ptr<watch_backend>> make_watch_backend(const std::string& path, bool recursive);

}  // namespace scrivlo::core
