// Runs a program found on PATH, without a shell, and collects its exit code and output. Which
// programs may run is decided by the caller (permissions.h); this only executes.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "result.h"

namespace scrivlo::core {

struct process_output {
  int code = -1;  // -1 when a signal ended the process
  std::string out;
  std::string err;
};

// Full path of an executable named `name` in the absolute directories of PATH.
std::optional<std::string> find_on_path(const std::string& name);

class process_runner {
 public:
  // Blocks until the process ends; stdin is /dev/null. Thread-safe.
  result<process_output> run(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd);
  // Sends SIGTERM to every running child's process group (used at shutdown).
  void terminate_all();

 private:
  std::mutex m_mutex;
  std::set<pid_t> m_running;
  bool m_terminating = false;
};

}  // namespace scrivlo::core
