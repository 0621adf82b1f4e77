// What the page may reach: one table of bridge methods and their scope. Closed by default: a
// method missing from the table is refused even when a handler for it exists.
#pragma once

#include <string_view>

namespace scrivlo::core {

enum class capability { app, fs_read, fs_write, fs_watch, dialog, process, events, secrets, updater, signin };

struct permission {
  std::string_view method;
  capability cap;
  // What the method may reach. File-system methods reach any absolute path, because the vault
  // is wherever the user points the folder picker; process.run reaches exactly "git".
  std::string_view scope;
};

const permission* find_permission(std::string_view method);

// The process scope: the program name must be exactly "git" (found on PATH; no paths, no shell).
bool program_allowed(std::string_view program);

}  // namespace scrivlo::core
