// What the portable core needs from the windowing layer (host/gtk implements it).
//
// Threading: post() may be called from any thread and must run the closure on the UI thread.
// Every other member is called by the core on the UI thread only, and every callback handed to
// them must be invoked on the UI thread, exactly once. The platform must outlive the dispatcher
// and every closure the dispatcher posted.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "result.h"

namespace scrivlo::core {

class platform {
 public:
  virtual ~platform() = default;

  // Runs fn on the UI thread soon (g_main_context_invoke / g_idle_add). Thread-safe.
  virtual void post(std::function<void()> fn) = 0;

  // Delivers a host-to-page event to the page's bridge object (listeners of `on(name, ...)`).
  virtual void emit_event(const std::string& name, const nlohmann::json& payload) = 0;

  // Shows the native folder picker; done(path) with the chosen absolute path, or
  // done(std::nullopt) when the user cancels.
  virtual void pick_folder(const std::string& title,
                           std::function<void(std::optional<std::string>)> done) = 0;

  // Shows the native save dialog suggesting `file_name`; done(path) with the chosen absolute
  // path, done(std::nullopt) when the user cancels. The default has no dialog to show.
  virtual void pick_save_path(const std::string& file_name,
                              std::function<void(result<std::optional<std::string>>)> done) {
    (void)file_name;
    done(error{"unsupported", "This window cannot show a save dialog"});
  }

  // Operating-system credential store. Failures (locked keyring, no service, timeout) come
  // back as an error with a clear message; a missing secret is secret_get's nullopt.
  virtual void secret_set(const std::string& name, const std::string& value,
                          std::function<void(result<void>)> done) = 0;
  virtual void secret_get(const std::string& name,
                          std::function<void(result<std::optional<std::string>>)> done) = 0;
  virtual void secret_delete(const std::string& name, std::function<void(result<void>)> done) = 0;

  // An event the page emitted with `event.emit`. The default ignores it.
  virtual void page_event(const std::string& name, const nlohmann::json& payload) {
    (void)name;
    (void)payload;
  }

  // Opens an address in the user's default browser. The default has no browser to open.
  virtual result<void> open_in_browser(const std::string& uri) {
    (void)uri;
    return error{"unsupported", "This window cannot open the system browser"};
  }

  // Closes the window as the user would (the page may save first), then starts `program`.
  // False when this platform cannot.
  virtual bool relaunch(const std::string& program) {
    (void)program;
    return false;
  }
};

}  // namespace scrivlo::core
