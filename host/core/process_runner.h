// Runs a program found on PATH, without a shell, and collects its exit code and output. Which
// programs may run is decided by the caller (permissions.h); this only executes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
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

struct run_options {
  // After this the whole process group is ended and the run fails ("<program> timed out").
  // Zero: no limit.
  std::chrono::milliseconds timeout{0};
  // Names the run for cancel(); empty: not cancellable.
  std::string run_id;
  // Set (or, with an empty value, removed) in the child's environment.
  std::vector<std::pair<std::string, std::string>> env;
};

class process_runner {
 public:
  // Blocks until the process exits (not until every holder of its output pipes is gone: a
  // helper it left running in the background does not hold the call); stdin is /dev/null.
  // Thread-safe.
  result<process_output> run(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd, const run_options& options = {});
  // Ends the run named `run_id` with its process group; it fails with "<program> was
  // cancelled". Unknown or finished runs are ignored.
  void cancel(const std::string& run_id);
  // Sends SIGTERM to every running child's process group (used at shutdown).
  void terminate_all();

 private:
  std::mutex m_mutex;
  std::map<pid_t, std::string> m_running;  // pid -> run id
  std::set<pid_t> m_cancelled;
  bool m_terminating = false;
};

}  // namespace scrivlo::core
