/*
 * Turns the argument list into a command_line. Each argument is classified as a file or an option,
 * options fill the struct, and after the loop the combinations that --serve allows are checked.
 * Any problem returns no parse, with a message for the user. --version and --help end parsing at
 * once with only the mode set.
 */
#include "command_line.h"

#include <charconv>
#include <string_view>

namespace scrivlo::gtk {
namespace {

// Result holding only the mode; files and other options parsed so far are dropped.
command_line_result just(command_line::mode run) {
  command_line line;
  line.run = run;
  return {std::move(line), {}};
}

// Accepts only a complete unsigned decimal: "8080" gives 8080, while "", "80x", "-1" and "70000"
// give nullopt.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (text.empty() || failure != std::errc() || stop != end || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

command_line_result parse_command_line(const std::vector<std::string>& args) {
  command_line line;
  bool serve = false;
  bool port_given = false;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Plain words, an empty argument, a lone "-" and everything after "--" are files.
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      line.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
    } else if (arg == "--version" || arg == "-V") {
      return just(command_line::mode::version);
    } else if (arg == "--help" || arg == "-h") {
      return just(command_line::mode::help);
    } else if (arg == "--serve") {
      serve = true;
    } else if (arg == "--automation") {
      line.automation = true;
    } else if (arg == "--port" || arg.starts_with("--port=")) {
      std::string_view value;
      if (arg == "--port") {
        // The separate form consumes the next argument whatever it looks like, so "--port --serve"
        // reports --serve as a bad port.
        if (i + 1 >= args.size()) return {std::nullopt, "--port needs a number"};
        value = args[++i];
      } else {
        // Drops the seven characters of "--port=".
        value = arg.substr(7);
      }
      const auto port = parse_port(value);
      if (!port)
        return {std::nullopt,
                "--port needs a number from 0 to 65535, not \"" + std::string(value) + "\""};
      line.port = *port;
      port_given = true;
    } else {
      return {std::nullopt, "Unknown option " + std::string(arg)};
    }
  }
  // Checked after the loop so option order does not matter: "--port 80 --serve" is accepted.
  if (port_given && !serve) return {std::nullopt, "--port is only used with --serve"};
  if (serve) {
    if (line.automation) return {std::nullopt, "--serve and --automation cannot be combined"};
    if (!line.files.empty()) return {std::nullopt, "--serve takes no files"};
    line.run = command_line::mode::serve;
  }
  return {std::move(line), {}};
}

std::string usage_text() {
  return "Usage: scrivlo [FILE...]\n"
         "       scrivlo --serve [--port N]\n"
         "\n"
         "  FILE...          files to show (e.g. a PDF to view)\n"
         "  --serve          serve the app on http://127.0.0.1 instead of opening a window\n"
         "  --port N         port for --serve (default: any free port)\n"
         "  --automation     allow WebKitWebDriver to drive the window (tests)\n"
         "  --version        print the version\n"
         "  --help           print this help\n";
}

}  // namespace scrivlo::gtk
