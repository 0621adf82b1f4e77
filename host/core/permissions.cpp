/*
 * Maps each bridge method name to a capability and a scope text through one fixed table, and
 * separately checks the one program the process capability may start. find_permission scans the
 * table in order and returns a pointer into it, or null for any name not listed. program_allowed
 * compares against "git" only.
 */
#include "permissions.h"

namespace scrivlo::core {

namespace {

// Scope text shared by every file-system method that takes a path.
constexpr std::string_view k_any_path = "any absolute path";

constexpr permission k_permissions[] = {
    {"app.info", capability::app, ""},
    {"fs.readTextFile", capability::fs_read, k_any_path},
    {"fs.readTextFiles", capability::fs_read, k_any_path},
    {"fs.readFile", capability::fs_read, k_any_path},
    {"fs.readDir", capability::fs_read, k_any_path},
    {"fs.readTree", capability::fs_read, k_any_path},
    {"fs.exists", capability::fs_read, k_any_path},
    {"fs.stat", capability::fs_read, k_any_path},
    {"fs.writeTextFile", capability::fs_write, k_any_path},
    {"fs.writeFile", capability::fs_write, k_any_path},
    {"fs.mkdir", capability::fs_write, k_any_path},
    {"fs.rename", capability::fs_write, k_any_path},
    {"fs.remove", capability::fs_write, k_any_path},
    {"fs.copyFile", capability::fs_write, k_any_path},
    {"fs.watch", capability::fs_watch, k_any_path},
    {"fs.unwatch", capability::fs_watch, ""},
    {"dialog.open", capability::dialog, "folder picker"},
    {"dialog.saveFile", capability::dialog, "save dialog: the file the user chooses"},
    {"process.run", capability::process, "git"},
    {"process.cancel", capability::process, "git"},
    {"event.emit", capability::events, ""},
    {"secrets.set", capability::secrets, "credential store"},
    {"secrets.get", capability::secrets, "credential store"},
    {"secrets.delete", capability::secrets, "credential store"},
    {"signin.start", capability::signin, "the web service's sign-in, back to 127.0.0.1 only"},
    {"signin.cancel", capability::signin, ""},
    {"updater.check", capability::updater, "the configured update endpoint"},
    {"updater.downloadAndInstall", capability::updater, "a release the last checks offered"},
    {"updater.relaunch", capability::updater, "this program"},
};

}  // namespace

// Linear scan; the pointer refers to static storage, so callers may keep it for the program's
// lifetime.
const permission* find_permission(std::string_view method) {
  for (const auto& p : k_permissions)
    if (p.method == method) return &p;
  return nullptr;
}

// Exact byte comparison: "Git", "/usr/bin/git" or "git " are all refused.
bool program_allowed(std::string_view program) { return program == "git"; }

}  // namespace scrivlo::core
