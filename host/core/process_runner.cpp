#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "unique_fd.h"

extern char** environ;

namespace scrivlo::core {

namespace {

// Owns the posix_spawn attribute objects.
struct spawn_setup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attrs;
  spawn_setup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attrs);
  }
  ~spawn_setup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attrs);
  }
  spawn_setup(const spawn_setup&) = delete;
  spawn_setup& operator=(const spawn_setup&) = delete;
};

void read_available(int fd, std::string& sink, bool& open) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      sink.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) open = false;
    return;
  }
}

bool has_exited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

using steady = std::chrono::steady_clock;

// Reads both pipes together (a child filling one never blocks on the other) until the child
// exits or the deadline passes; returns whether it exited.
bool collect(pid_t pid, int pid_fd, int out_fd, int err_fd, std::string& out, std::string& err,
             std::optional<steady::time_point> deadline) {
  bool open[2] = {true, true};
  for (;;) {
    pollfd fds[3] = {{open[0] ? out_fd : -1, POLLIN, 0},
                     {open[1] ? err_fd : -1, POLLIN, 0},
                     {pid_fd, POLLIN, 0}};
    // Without a process descriptor the exit is noticed by looking every 50 ms.
    int timeout = pid_fd >= 0 ? -1 : 50;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - steady::now());
      int until = static_cast<int>(std::max<std::int64_t>(0, left.count()));
      timeout = timeout < 0 ? until : std::min(timeout, until);
    }
    int ready = ::poll(fds, 3, timeout);
    if (ready < 0 && errno != EINTR) return has_exited(pid);
    if (open[0]) read_available(out_fd, out, open[0]);
    if (open[1]) read_available(err_fd, err, open[1]);
    if (has_exited(pid)) {
      // What the child wrote before it exited is in the pipes already.
      if (open[0]) read_available(out_fd, out, open[0]);
      if (open[1]) read_available(err_fd, err, open[1]);
      return true;
    }
    if (deadline && steady::now() >= *deadline) return false;
  }
}

// Waits up to `limit` for the child to exit, without reaping it.
bool wait_exit(pid_t pid, std::chrono::milliseconds limit) {
  auto until = steady::now() + limit;
  while (!has_exited(pid)) {
    if (steady::now() >= until) return false;
    ::usleep(20000);
  }
  return true;
}

std::vector<std::string> child_environment(const run_options& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : options.env) replaced = replaced || key == name;
    if (!replaced) env.emplace_back(text);
  }
  for (const auto& [key, value] : options.env)
    if (!value.empty()) env.push_back(key + "=" + value);
  return env;
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string_view path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  while (!path.empty()) {
    size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
    // Relative entries would depend on the host's own working directory.
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate = std::string(dir) + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

result<process_output> process_runner::run(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const std::string& cwd, const run_options& options) {
  struct stat st;
  if (::stat(cwd.c_str(), &st) != 0) {
    if (errno == ENOENT) return error{"not_found", "Working directory does not exist: " + cwd};
    return errno_error("Cannot use working directory " + cwd, errno);
  }
  if (!S_ISDIR(st.st_mode)) return error{"not_found", "Working directory is not a folder: " + cwd};
  auto executable = find_on_path(program);
  if (!executable) return error{"not_found", "Failed to run " + program + ": not found on PATH"};

  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return errno_error("Failed to run " + program, errno);
  unique_fd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return errno_error("Failed to run " + program, errno);
  unique_fd err_read(err_pipe[0]), err_write(err_pipe[1]);

  spawn_setup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), 1);
  posix_spawn_file_actions_adddup2(&setup.actions, err_write.get(), 2);
  posix_spawn_file_actions_addchdir_np(&setup.actions, cwd.c_str());
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  // A session of its own: no controlling terminal, so a credential prompt of git or ssh fails
  // at once instead of waiting on a terminal nobody watches (or stopping the process when the
  // host was started from a shell); and shutdown can stop git with its helpers as one group.
  // Default signal handling and an empty mask whatever the calling thread had.
  sigset_t empty, defaults;
  sigemptyset(&empty);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&setup.attrs, &empty);
  posix_spawnattr_setsigdefault(&setup.attrs, &defaults);
  posix_spawnattr_setflags(&setup.attrs,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::vector<char*> argv;
  std::string argv0 = program;
  argv.push_back(argv0.data());
  std::vector<std::string> owned(args);
  for (auto& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text = child_environment(options);
  std::vector<char*> envp;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Only our ends may be non-blocking: a child writing to a non-blocking pipe could fail.
  ::fcntl(out_read.get(), F_SETFL, ::fcntl(out_read.get(), F_GETFL) | O_NONBLOCK);
  ::fcntl(err_read.get(), F_SETFL, ::fcntl(err_read.get(), F_GETFL) | O_NONBLOCK);

  pid_t pid;
  {
    std::lock_guard lock(m_mutex);
    if (m_terminating) return error{"cancelled", "Failed to run " + program + ": shutting down"};
    int rc = ::posix_spawn(&pid, executable->c_str(), &setup.actions, &setup.attrs, argv.data(),
                           envp.data());
    if (rc != 0) return errno_error("Failed to run " + program, rc);
    m_running.emplace(pid, options.run_id);
  }
  out_write.reset();
  err_write.reset();

  unique_fd pid_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  std::optional<steady::time_point> deadline;
  if (options.timeout.count() > 0) deadline = steady::now() + options.timeout;
  process_output output;
  const bool exited =
      collect(pid, pid_fd.get(), out_read.get(), err_read.get(), output.out, output.err, deadline);
  if (!exited) {
    // The whole group: git's helpers (ssh, credential helpers, hooks) go with it.
    ::kill(-pid, SIGTERM);
    if (!wait_exit(pid, std::chrono::seconds(2))) ::kill(-pid, SIGKILL);
  }
  bool cancelled;
  {
    std::lock_guard lock(m_mutex);
    cancelled = m_cancelled.erase(pid) > 0;
  }
  if (!exited || cancelled) {
    // The leader is not reaped yet, so the group id still names only this run's processes.
    ::kill(-pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(m_mutex);
    m_running.erase(pid);
  }
  if (!exited) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.timeout).count();
    return error{"timed_out", program + " timed out after " +
                                  (seconds > 0 ? std::to_string(seconds) + " s"
                                               : std::to_string(options.timeout.count()) + " ms") +
                                  " and was stopped"};
  }
  if (cancelled) return error{"cancelled", program + " was cancelled"};
  output.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

void process_runner::cancel(const std::string& run_id) {
  if (run_id.empty()) return;
  std::lock_guard lock(m_mutex);
  for (const auto& [pid, id] : m_running) {
    if (id != run_id) continue;
    m_cancelled.insert(pid);
    ::kill(-pid, SIGTERM);
  }
}

void process_runner::terminate_all() {
  std::lock_guard lock(m_mutex);
  m_terminating = true;
  for (const auto& [pid, id] : m_running) ::kill(-pid, SIGTERM);
}

}  // namespace scrivlo::core
