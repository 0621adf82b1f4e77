// The sign-in with GitHub from the desktop window, in the native-app form of RFC 8252: the web
// view may not leave the app's pages, so the system browser goes to the web service, which sends
// it back with the token to a one-shot listener on 127.0.0.1.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace scrivlo::core {

inline constexpr std::string_view signin_return_path = "/signed-in";

class signin_listener {
 public:
  // Called once, on the listener's thread: the token; nullopt after cancel(); an error when the
  // time ran out or the service sent the browser back with an error.
  using done_fn = std::function<void(result<std::optional<std::string>>)>;

  signin_listener(std::string state, std::chrono::milliseconds limit, done_fn done);
  ~signin_listener();  // cancels and joins
  signin_listener(const signin_listener&) = delete;
  signin_listener& operator=(const signin_listener&) = delete;

  // Binds 127.0.0.1 on a port the system picks and starts waiting; the port.
  result<std::uint16_t> start();
  // Ends the wait: done gets nullopt, or `why` when given.
  void cancel(std::optional<error> why = std::nullopt);

 private:
  struct impl;
  std::unique_ptr<impl> m_impl;
};

// 32 random hex digits from the system's random source.
std::string signin_state();

// The service's base address when it is safe to send the browser there: https, or http to this
// computer (a stand-in); no credentials, query or fragment. Trailing slashes are dropped.
result<std::string> signin_service_base(std::string_view url);

// `{base}/api/auth/github?redirect_uri=http://127.0.0.1:{port}/signed-in&state={state}`.
std::string signin_address(std::string_view base, std::uint16_t port, std::string_view state);

// One sign-in at a time for the bridge: starting another cancels the one before. UI thread only.
class signin_service {
 public:
  // Opens the browser at the sign-in address; false (with the reason) when it cannot.
  using open_fn = std::function<result<void>(const std::string& address)>;

  explicit signin_service(std::chrono::milliseconds limit = std::chrono::minutes(5));
  ~signin_service();

  void begin(std::string_view service_url, const open_fn& open, signin_listener::done_fn done);
  void cancel();

 private:
  std::chrono::milliseconds m_limit;
  std::unique_ptr<signin_listener> m_active;
};

}  // namespace scrivlo::core
