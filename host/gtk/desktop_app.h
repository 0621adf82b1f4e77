// The windowed application: GTK main loop, the window, and the native services the portable
// core asks for (UI-thread posting, host events, folder picker, keyring).
#pragma once

namespace scrivlo::gtk {

struct command_line;

// Runs until the window closes; returns the process exit code.
int run_desktop_app(const command_line& line, const char* program_path);

}  // namespace scrivlo::gtk
