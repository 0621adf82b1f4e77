// scrivlo: the desktop window, or `--serve` for the bundle over loopback HTTP.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "core/app_info.h"
#include "core/bundle.h"
#include "core/crash_report.h"
#include "core/http_server.h"
#include "desktop_app.h"

// Installs crash reporting first, then parses the arguments after argv[0]. A parse failure prints
// the error and the usage to stderr and exits with 2. Version and help print to stdout and exit
// with 0; %.*s is used because the app_info names are string views that need not end in a null.
// Serve runs the loopback HTTP server on the embedded bundle and returns its status; its callback
// prints the port actually bound and flushes so a reader of stdout sees it at once. Only window
// mode reaches run_desktop_app.
int main(int argc, char** argv) {
  using scrivlo::gtk::command_line;
  namespace app_info = scrivlo::core::app_info;
  scrivlo::core::install_crash_report();

  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = scrivlo::gtk::parse_command_line(args);
  if (!parsed.parsed) {
    std::fprintf(stderr, "scrivlo: %s\n\n%s", parsed.error.c_str(),
                 scrivlo::gtk::usage_text().c_str());
    return 2;
  }
  const auto& line = *parsed.parsed;
  switch (line.run) {
    case command_line::mode::version:
      std::printf("%.*s %.*s\n", static_cast<int>(app_info::name.size()), app_info::name.data(),
                  static_cast<int>(app_info::version.size()), app_info::version.data());
      return 0;
    case command_line::mode::help:
      std::fputs(scrivlo::gtk::usage_text().c_str(), stdout);
      return 0;
    case command_line::mode::serve:
      return scrivlo::core::run_http_server(
          scrivlo::core::embedded_bundle(), line.port, [](std::uint16_t port) {
            std::printf("%.*s is serving at http://127.0.0.1:%u/\n",
                        static_cast<int>(app_info::name.size()), app_info::name.data(),
                        static_cast<unsigned>(port));
            std::fflush(stdout);
          });
    case command_line::mode::window:
      break;
  }
  return scrivlo::gtk::run_desktop_app(line, argv[0]);
}
