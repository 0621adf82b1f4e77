/*
 * Exercises the host's process policy and runner against real programs. The permission checks pin
 * the allow list to the exact program name "git" and expect unknown capabilities to look up as
 * null. The runner tests start real git and sh children in a fresh temp folder. They check exit
 * codes, captured stdout and stderr, argument passing, draining of both pipes, signal deaths
 * reported as -1, new sessions, shutdown through terminate_all, and the errors reported before a
 * child starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/permissions.h"
#include "core/process_runner.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

TEST(permissions, allow_exactly_the_program_git) {
  EXPECT_TRUE(program_allowed("git"));
  // Each rejected name differs from "git" by a path, a shell suffix, a trailing space, case or a
  // longer name, so matching must be whole-string and case-sensitive; the empty string must be
  // refused too.
  for (const char* other : {"sh", "bash", "/usr/bin/git", "./git", "git; rm -rf /", "git ", "GIT",
                            "git-upload-pack", ""})
    EXPECT_FALSE(program_allowed(other)) << other;
}

TEST(permissions, closed_by_default) {
  EXPECT_NE(find_permission("fs.readTextFile"), nullptr);
  // The result is dereferenced without a null check, so this test crashes rather than fails if
  // process.run is ever missing from the table.
  EXPECT_EQ(find_permission("process.run")->scope, "git");
  EXPECT_EQ(find_permission("fs.deleteEverything"), nullptr);
  EXPECT_EQ(find_permission("shell.open"), nullptr);
}

TEST(process_runner, runs_real_git) {
  test::temp_dir dir;
  process_runner runner;
  auto version = runner.run("git", {"--version"}, dir.path());
  ASSERT_TRUE(version) << version.err().message;
  EXPECT_EQ(version->code, 0);
  // rfind at position 0 only tests for a prefix, so the version number after "git version " is not
  // pinned.
  EXPECT_EQ(version->out.rfind("git version ", 0), 0u) << version->out;

  auto failing = runner.run("git", {"rev-parse", "HEAD"}, dir.path());
  ASSERT_TRUE(failing);
  // git exits with 128 outside a repository; the run itself still succeeds because the child
  // started, and the failure is carried in code and err.
  EXPECT_EQ(failing->code, 128);
  EXPECT_NE(failing->err.find("not a git repository"), std::string::npos) << failing->err;
}

TEST(process_runner, passes_arguments_verbatim_without_a_shell) {
  test::temp_dir dir;
  process_runner runner;
  ASSERT_EQ(runner.run("git", {"init", "-q"}, dir.path())->code, 0);
  // Holds command substitution, backticks, a semicolon, quotes and globs; if any shell interpreted
  // it, the logged subject would differ or a file named pwned would appear.
  const std::string message = "Update $(touch pwned) `x` ; 'quoted' \"double\" * ?";
  auto commit = runner.run("git",
                           {"-c", "user.name=T", "-c", "user.email=t@example.com", "commit",
                            "--allow-empty", "-q", "-m", message},
                           dir.path());
  ASSERT_EQ(commit->code, 0) << commit->err;
  auto log = runner.run("git", {"log", "-1", "--format=%s"}, dir.path());
  // --format=%s prints the subject followed by a newline, so an exact match shows the argument
  // arrived unchanged.
  EXPECT_EQ(log->out, message + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(process_runner, reads_large_output_on_both_pipes) {
  test::temp_dir dir;
  process_runner runner;
  // 2 MB on each pipe, interleaved: a runner reading one pipe at a time would deadlock.
  auto r = runner.run("sh",
                      {"-c",
                       "for i in 1 2 3 4 5 6 7 8; do head -c 262144 /dev/zero; "
                       "head -c 262144 /dev/zero >&2; done; exit 3"},
                      dir.path());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->code, 3);
  // 8 rounds of 262144 bytes give 2097152 bytes on each stream.
  EXPECT_EQ(r->out.size(), 2097152u);
  EXPECT_EQ(r->err.size(), 2097152u);
}

TEST(process_runner, reports_minus_one_when_killed_by_a_signal) {
  test::temp_dir dir;
  process_runner runner;
  auto r = runner.run("sh", {"-c", "kill -9 $$"}, dir.path());
  ASSERT_TRUE(r);
  // sh kills itself with SIGKILL, so there is no exit status to report and the runner gives -1.
  EXPECT_EQ(r->code, -1);
}

TEST(process_runner, starts_children_without_a_terminal_session) {
  test::temp_dir dir;
  process_runner runner;
  // Field 6 of /proc/<pid>/stat is the session id: a session leader's equals its own pid.
  auto r = runner.run("sh", {"-c", "echo $$ $(cut -d' ' -f6 /proc/$$/stat)"}, dir.path());
  ASSERT_TRUE(r);
  auto space = r->out.find(' ');
  ASSERT_NE(space, std::string::npos) << r->out;
  // Output is "pid sid\n"; matching the pid plus a newline against the rest shows the child leads
  // its own session.
  EXPECT_EQ(r->out.substr(0, space) + "\n", r->out.substr(space + 1));
}

TEST(process_runner, shutdown_stops_running_children_and_their_helpers) {
  test::temp_dir dir;
  process_runner runner;
  // Stays empty until the worker finishes, so ASSERT_TRUE(outcome) below catches a run that never
  // returned.
  std::optional<result<process_output>> outcome;
  auto started = std::chrono::steady_clock::now();
  // The inner sleep is a grandchild holding the pipes open: it must be stopped too.
  std::thread worker([&] {
    outcome.emplace(runner.run("sh", {"-c", "sleep 30; true"}, dir.path()));
  });
  // Gives sh time to start so terminate_all has a running child to stop; the checks below accept
  // either a -1 exit or a cancelled error.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  runner.terminate_all();
  worker.join();
  // The 20-second bound is well under the 30-second sleep, so it fails if the grandchild kept the
  // pipes open until it finished.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  ASSERT_TRUE(outcome);
  if (*outcome) {
    EXPECT_EQ((*outcome)->code, -1);
  } else {
    EXPECT_EQ(outcome->err().code, "cancelled");
  }
}

TEST(process_runner, fails_clearly_before_starting) {
  process_runner runner;
  // git exists but the folder does not, so the working directory is checked and reported before
  // the program is looked up.
  auto r = runner.run("git", {"status"}, "/no/such/folder");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Working directory does not exist: /no/such/folder");

  test::temp_dir dir;
  test::write_bytes(dir / "file", "x");
  r = runner.run("git", {"status"}, dir / "file");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Working directory is not a folder: " + (dir / "file"));

  // A program missing from PATH comes back as an error result, not as a child exit code.
  r = runner.run("scrivlo-no-such-program", {}, dir.path());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to run scrivlo-no-such-program: not found on PATH");
}

}  // namespace
}  // namespace scrivlo::core
