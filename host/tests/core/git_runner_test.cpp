// git as the pages run it: in a vault the user opened, bounded in time, cancellable, with an
// environment of its own, and only with options that keep it inside the vault.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/dispatcher.h"
#include "core/git_args.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

using nlohmann::json;
using clock_type = std::chrono::steady_clock;

// Runs a shell command for the fixture (never through the bridge).
void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Running (a zombie waiting for a reaper has ended).
bool process_alive(const std::string& pid_file) {
  std::string pid = test::read_bytes(pid_file);
  if (pid.empty()) return false;
  std::string stat = test::read_bytes("/proc/" + std::to_string(std::stoi(pid)) + "/stat");
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

class git_runner_test : public ::testing::Test {
 protected:
  git_runner_test() {
    sh("cd '" + vault + "' && git init -q -b main && git config user.name T && "
       "git config user.email t@example.com");
    bridge.grant(vault, false);
  }

  void send(int id, const std::string& method, json params, std::vector<json>& replies) {
    bridge.dispatch(json{{"id", id}, {"method", method}, {"params", std::move(params)}}.dump(),
                    [&replies](std::string reply) { replies.push_back(json::parse(reply)); });
  }

  json git(std::vector<std::string> args, json extra = json::object()) {
    json params = {{"program", "git"}, {"args", args}, {"cwd", vault}};
    params.update(extra);
    std::vector<json> replies;
    send(1, "process.run", params, replies);
    EXPECT_TRUE(host.pump_until([&] { return !replies.empty(); }, std::chrono::seconds(20)));
    return replies.empty() ? json() : replies.front();
  }

  test::temp_dir dir;
  const std::string vault = dir.path();
  test::fake_platform host;
  dispatcher bridge{host};
};

TEST_F(git_runner_test, returns_when_git_exits_though_a_helper_keeps_its_output_open) {
  sh("cd '" + vault + "' && git config alias.bg '!sh -c \"echo \\$\\$ > bg.pid; exec sleep 60\" & echo started'");
  auto start = clock_type::now();
  json reply = git({"bg"});
  EXPECT_LT(clock_type::now() - start, std::chrono::seconds(15));
  ASSERT_TRUE(reply.contains("ok")) << reply.dump();
  EXPECT_EQ(reply["ok"]["code"], 0);
  EXPECT_EQ(reply["ok"]["stdout"], "started\n");
  // The helper was left alone; the test ends it.
  for (int i = 0; i < 50 && test::read_bytes(vault + "/bg.pid").empty(); ++i) ::usleep(20000);
  std::string pid = test::read_bytes(vault + "/bg.pid");
  ASSERT_FALSE(pid.empty());
  ::kill(std::stoi(pid), SIGKILL);
}

TEST_F(git_runner_test, a_hanging_remote_times_out_and_its_helpers_are_ended) {
  const std::string fake_ssh = dir / "fake-ssh";
  test::write_bytes(fake_ssh, "#!/bin/sh\necho $$ > '" + dir.path() + "/ssh.pid'\nexec sleep 60\n");
  ::chmod(fake_ssh.c_str(), 0755);
  sh("cd '" + vault + "' && git remote add origin ssh://git@example.invalid/notes.git");
  ::setenv("GIT_SSH_COMMAND", fake_ssh.c_str(), 1);
  auto start = clock_type::now();
  json reply = git({"pull", "--no-rebase"}, {{"timeoutMs", 1500}});
  ::unsetenv("GIT_SSH_COMMAND");
  EXPECT_LT(clock_type::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(reply.contains("error")) << reply.dump();
  EXPECT_EQ(reply["error"]["message"], "git timed out after 1 s and was stopped");
  ASSERT_FALSE(test::read_bytes(dir / "ssh.pid").empty()) << "the fake ssh never ran";
  EXPECT_FALSE(process_alive(dir / "ssh.pid"));
}

TEST_F(git_runner_test, the_page_can_cancel_a_run) {
  sh("cd '" + vault + "' && git config alias.slow '!sleep 60'");
  std::vector<json> replies;
  auto start = clock_type::now();
  send(1, "process.run", {{"program", "git"}, {"args", {"slow"}}, {"cwd", vault}, {"runId", "r1"}},
       replies);
  ::usleep(300000);
  send(2, "process.cancel", {{"runId", "r1"}}, replies);
  ASSERT_TRUE(host.pump_until([&] { return replies.size() == 2; }, std::chrono::seconds(10)));
  EXPECT_LT(clock_type::now() - start, std::chrono::seconds(10));
  for (const auto& reply : replies) {
    if (reply["id"] == 2) {
      EXPECT_TRUE(reply.contains("ok")) << reply.dump();
    } else {
      EXPECT_EQ(reply["error"]["message"].get<std::string>(), "git was cancelled") << reply.dump();
    }
  }
}

TEST_F(git_runner_test, runs_with_its_own_environment) {
  sh("cd '" + vault + "' && git config alias.showenv '!env'");
  ::setenv("GIT_DIR", "/nowhere/.git", 1);
  ::setenv("GIT_INDEX_FILE", "/nowhere/index", 1);
  ::setenv("GIT_WORK_TREE", "/nowhere", 1);
  json reply = git({"showenv"});
  ::unsetenv("GIT_DIR");
  ::unsetenv("GIT_INDEX_FILE");
  ::unsetenv("GIT_WORK_TREE");
  ASSERT_TRUE(reply.contains("ok")) << reply.dump();
  const std::string env = reply["ok"]["stdout"];
  EXPECT_NE(env.find("\nGIT_TERMINAL_PROMPT=0\n"), std::string::npos);
  EXPECT_NE(env.find("\nGCM_INTERACTIVE=never\n"), std::string::npos);
  EXPECT_NE(env.find("\nHOME=" + std::string(std::getenv("HOME")) + "\n"), std::string::npos);
  EXPECT_EQ(env.find("/nowhere"), std::string::npos) << env;
}

TEST_F(git_runner_test, refuses_what_would_run_programs_or_leave_the_vault) {
  const std::vector<std::vector<std::string>> refused = {
      {"-c", "core.sshCommand=touch /tmp/pwned", "pull"},
      {"-c", "core.fsmonitor=evil", "status"},
      {"--config-env=core.pager=EVIL", "log"},
      {"-C", "/", "status"},
      {"--git-dir=/tmp/other/.git", "status"},
      {"--work-tree=/", "add", "-A"},
      {"--exec-path=/tmp", "status"},
      {"fetch", "--upload-pack=touch /tmp/pwned", "origin"},
      {"fetch", "--upl=touch /tmp/pwned", "origin"},
      {"push", "--receive-pack=evil", "origin"},
      {"push", "--exec=evil"},
      {"pull", "-u", "evil"},
      {"clone", "ext::sh -c evil", "x"},
      {"submodule", "update"},
      {"config", "core.hooksPath", "/tmp"},
      {"diff", "--no-index", "/etc/passwd", "/dev/null"},
      {"log", "--output=/tmp/out"},
      {"commit", "-F", "/etc/passwd"},
      {"init", "--template=/tmp/hooks"},
  };
  for (const auto& args : refused) {
    json reply = git(args);
    ASSERT_TRUE(reply.contains("error")) << json(args).dump();
    EXPECT_EQ(reply["error"]["message"].get<std::string>().rfind("Refused git ", 0), 0u)
        << reply.dump();
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/pwned"));

  // The working folder must be a vault the user opened.
  test::temp_dir elsewhere;
  json reply = git({"status"}, {{"cwd", elsewhere.path()}});
  EXPECT_NE(reply["error"]["message"].get<std::string>().find("not inside a vault folder"),
            std::string::npos)
      << reply.dump();
}

TEST_F(git_runner_test, the_sync_engines_commands_still_run) {
  const std::string remote = dir.path() + "-remote.git";
  sh("git init -q --bare '" + remote + "' && cd '" + vault + "' && git remote add origin '" +
     remote + "'");
  test::write_bytes(vault + "/n.md", "note");
  struct step {
    std::vector<std::string> args;
    int code;
  };
  const step steps[] = {
      {{"rev-parse", "--is-inside-work-tree"}, 0},
      {{"-c", "core.quotePath=false", "status", "--porcelain", "-uall"}, 0},
      {{"add", "-A"}, 0},
      {{"commit", "-m", "--exec=looks like an option but is a message"}, 0},
      {{"push", "--set-upstream", "origin", "main"}, 0},
      {{"pull", "--no-rebase"}, 0},
      {{"rev-parse", "--abbrev-ref", "HEAD"}, 0},
      {{"rev-list", "--left-right", "--count", "HEAD...@{upstream}"}, 0},
      {{"remote", "-v"}, 0},
      {{"log", "--max-count=20", "--format=%H|%h|%s|%an|%aI"}, 0},
      {{"diff", "--name-only", "--diff-filter=U"}, 0},
      {{"show", "HEAD:n.md"}, 0},
      {{"rev-parse", "--verify", "MERGE_HEAD"}, 128},
      {{"merge", "--abort"}, 128},
      {{"checkout", "--ours", "--", "n.md"}, 0},
      {{"add", "--", "n.md"}, 0},
      {{"config", "--get", "user.name"}, 0},
  };
  for (const auto& s : steps) {
    json reply = git(s.args);
    ASSERT_TRUE(reply.contains("ok")) << json(s.args).dump() << ": " << reply.dump();
    EXPECT_EQ(reply["ok"]["code"], s.code) << json(s.args).dump() << ": " << reply.dump();
  }
  std::filesystem::remove_all(remote);
}

TEST(git_args, network_commands_get_a_longer_limit) {
  EXPECT_EQ(git_time_limit({"pull", "--no-rebase"}), std::chrono::minutes(10));
  EXPECT_EQ(git_time_limit({"-c", "core.quotePath=false", "push"}), std::chrono::minutes(10));
  EXPECT_EQ(git_time_limit({"status", "--porcelain"}), std::chrono::minutes(2));
}

}  // namespace
}  // namespace scrivlo::core
