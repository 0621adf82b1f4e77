// The operating system's credential store (Secret Service through libsecret).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace scrivlo::gtk {

struct keyring_result {
  // Set when the keyring could not be reached or refused the request.
  std::optional<std::string> error;
  // The secret of a successful lookup; empty when nothing is stored under the name.
  std::optional<std::string> value;
};

// Saves, reads and deletes secrets by name under the schema "com.scrivlo.desktop".
// Every call is asynchronous and answers on the main loop exactly once. With no reachable,
// unlocked keyring libsecret may wait forever (e.g. for an unlock prompt nobody sees), so each
// call gives up after `time_limit` with an error.
class keyring {
 public:
  using callback = std::function<void(keyring_result)>;

  explicit keyring(std::chrono::seconds time_limit = std::chrono::seconds(25));
  keyring(const keyring&) = delete;
  keyring& operator=(const keyring&) = delete;

  void store(const std::string& name, const std::string& value, callback done);
  void lookup(const std::string& name, callback done);
  void remove(const std::string& name, callback done);

 private:
  std::chrono::seconds m_time_limit;
};

}  // namespace scrivlo::gtk
