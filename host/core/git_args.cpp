#include "git_args.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace scrivlo::core {

namespace {

using namespace std::string_view_literals;

// Commands that run programs of their own, serve or fetch elsewhere, or open other work trees.
// Anything else runs, the user's own aliases included (only the user's configuration defines
// them: the pages can neither pass -c nor write inside .git).
constexpr std::array k_refused_commands = {
    "archive"sv,    "bisect"sv,         "bundle"sv,          "clone"sv,
    "credential"sv, "credential-cache"sv, "credential-store"sv, "cvsimport"sv,
    "cvsserver"sv,  "daemon"sv,         "difftool"sv,        "filter-branch"sv,
    "grep"sv,       "help"sv,           "hook"sv,            "http-backend"sv,
    "imap-send"sv,  "instaweb"sv,       "mergetool"sv,       "p4"sv,
    "rebase"sv,     "receive-pack"sv,   "send-email"sv,      "shell"sv,
    "submodule"sv,  "svn"sv,            "upload-archive"sv,  "upload-pack"sv,
    "web--browse"sv, "worktree"sv,      "fsmonitor--daemon"sv};

// `-c` settings that change only how output looks.
constexpr std::array k_allowed_settings = {"core.quotepath"sv, "color.ui"sv,
                                           "advice.detachedhead"sv};

// Long options (git accepts any unambiguous abbreviation) that run a program, point git at
// another repository, or read or write files outside it, in any position.
constexpr std::array k_refused_long = {
    "upload-pack"sv, "receive-pack"sv, "exec"sv,     "exec-path"sv, "git-dir"sv,
    "work-tree"sv,   "config-env"sv,   "template"sv, "separate-git-dir"sv,
    "namespace"sv,   "super-prefix"sv, "no-index"sv, "output"sv,    "file"sv,
    "contents"sv,    "pathspec-from-file"sv};

// Options allowed before the command.
constexpr std::array k_global_flags = {"--no-pager"sv, "--literal-pathspecs"sv,
                                       "--no-optional-locks"sv, "--version"sv};

// `git config` only reads.
constexpr std::array k_config_reads = {"--get"sv,        "--get-all"sv, "--get-regexp"sv,
                                       "--list"sv,       "-l"sv,        "get"sv,
                                       "list"sv,         "--null"sv,    "-z"sv,
                                       "--name-only"sv,  "--show-origin"sv, "--show-scope"sv,
                                       "--local"sv,      "--global"sv,  "--default"sv,
                                       "--type=bool"sv,  "--bool"sv,    "--includes"sv};

template <class List>
bool contains(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

result<void> refused(std::string_view what, std::string_view arg) {
  return error{"not_allowed", "Refused git " + std::string(what) + ": " + std::string(arg)};
}

bool refused_long_option(std::string_view arg) {
  if (arg.size() < 3 || arg.substr(0, 2) != "--") return false;
  std::string_view name = arg.substr(2, arg.find('=') == std::string_view::npos
                                            ? std::string_view::npos
                                            : arg.find('=') - 2);
  for (auto option : k_refused_long)
    if (option.substr(0, name.size()) == name) return true;
  return false;
}

bool allowed_setting(std::string_view setting) {
  size_t eq = setting.find('=');
  if (eq == std::string_view::npos) return false;
  std::string key = lower(setting.substr(0, eq));
  std::string value = lower(setting.substr(eq + 1));
  if (!contains(k_allowed_settings, key)) return false;
  return value == "true" || value == "false" || value == "on" || value == "off" ||
         value == "never" || value == "auto" || value == "always";
}

}  // namespace

result<void> check_git_args(const std::vector<std::string>& args) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg.empty() || arg.front() != '-') break;
    if (arg == "-c") {
      if (i + 1 >= args.size() || !allowed_setting(args[i + 1]))
        return refused("setting", i + 1 < args.size() ? args[i + 1] : "-c");
      ++i;
      continue;
    }
    if (!contains(k_global_flags, arg)) return refused("option", arg);
  }
  if (i == args.size()) return {};
  const std::string_view command = args[i];
  if (contains(k_refused_commands, command)) return refused("command", command);
  const bool network = command == "pull" || command == "fetch" || command == "push";
  bool config_reads = false;
  for (++i; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--") break;  // only paths from here on
    if (arg == "-m" || arg == "--message") {
      ++i;  // a commit message is text, whatever it starts with
      continue;
    }
    if (refused_long_option(arg)) return refused("option", arg);
    // For the network commands -u is (or once was) "--upload-pack"; elsewhere it is harmless
    // ("status -uall", "add -u").
    if (network && arg.size() >= 2 && arg.substr(0, 2) == "-u") return refused("option", arg);
    // A message read from a file could be any file on the disk, then pushed.
    if ((command == "commit" || command == "tag" || command == "merge") &&
        arg.substr(0, 2) == "-F")
      return refused("option", arg);
    if (command == "config") config_reads = config_reads || contains(k_config_reads, arg);
  }
  if (command == "config" && !config_reads) return refused("command", "config (only reading)");
  return {};
}

std::chrono::milliseconds git_time_limit(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-c") {
      ++i;
      continue;
    }
    if (args[i].empty() || args[i].front() == '-') continue;
    if (args[i] == "pull" || args[i] == "push" || args[i] == "fetch")
      return std::chrono::minutes(10);
    break;
  }
  return std::chrono::minutes(2);
}

std::vector<std::pair<std::string, std::string>> git_environment() {
  return {{"GIT_TERMINAL_PROMPT", "0"},
          {"GCM_INTERACTIVE", "never"},
          {"GIT_DIR", ""},
          {"GIT_WORK_TREE", ""},
          {"GIT_INDEX_FILE", ""},
          {"GIT_OBJECT_DIRECTORY", ""},
          {"GIT_ALTERNATE_OBJECT_DIRECTORIES", ""},
          {"GIT_COMMON_DIR", ""},
          {"GIT_NAMESPACE", ""},
          {"GIT_CONFIG_PARAMETERS", ""},
          {"GIT_CONFIG_COUNT", ""}};
}

}  // namespace scrivlo::core
