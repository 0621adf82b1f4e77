// The executable's command line, parsed without GTK so that --version and --serve never open a
// display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scrivlo::gtk {

struct command_line {
  enum class mode { window, serve, version, help };

  mode run = mode::window;
  std::uint16_t port = 0;          // --serve; 0 lets the system pick a free port
  bool automation = false;         // --automation: driven by WebKitWebDriver
  std::vector<std::string> files;  // further arguments: files handed to the app
};

struct command_line_result {
  std::optional<command_line> parsed;
  std::string error;  // set when parsed is empty
};

command_line_result parse_command_line(const std::vector<std::string>& args);

// The text printed for --help.
std::string usage_text();

}  // namespace scrivlo::gtk
