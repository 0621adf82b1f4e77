// What the pages may ask git to do. Whatever would make git run another program or act on
// another repository is refused: git runs in the vault folder with the user's own settings,
// the pages choose only the command and its ordinary options.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "result.h"

namespace scrivlo::core {

// Fails with "Refused git ..." naming the first argument that is not allowed.
result<void> check_git_args(const std::vector<std::string>& args);

// The time limit of a call: network commands get minutes, local ones less.
std::chrono::milliseconds git_time_limit(const std::vector<std::string>& args);

// Variables set (or, with an empty value, removed) in git's environment: no prompt that nobody
// sees, and no repository or index named by the host's own environment.
std::vector<std::pair<std::string, std::string>> git_environment();

}  // namespace scrivlo::core
