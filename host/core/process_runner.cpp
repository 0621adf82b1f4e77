#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Reads both pipes to the end together, so a child filling one never blocks on the other.
int drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return 0;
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
                                           const std::string& cwd) {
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

  pid_t pid;
  {
    std::lock_guard lock(m_mutex);
    if (m_terminating) return error{"cancelled", "Failed to run " + program + ": shutting down"};
    int rc = ::posix_spawn(&pid, executable->c_str(), &setup.actions, &setup.attrs, argv.data(),
                           environ);
    if (rc != 0) return errno_error("Failed to run " + program, rc);
    m_running.insert(pid);
  }
  out_write.reset();
  err_write.reset();

  process_output output;
  int drain_error = drain(out_read.get(), err_read.get(), output.out, output.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(m_mutex);
    m_running.erase(pid);
  }
  if (drain_error != 0) return errno_error("Failed to read the output of " + program, drain_error);
  output.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

void process_runner::terminate_all() {
  std::lock_guard lock(m_mutex);
  m_terminating = true;
  for (pid_t pid : m_running) ::kill(-pid, SIGTERM);
}

}  // namespace scrivlo::core
