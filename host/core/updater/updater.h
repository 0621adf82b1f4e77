// Self-update: asks the update endpoint for a newer release, then downloads, verifies and
// installs exactly the release the user was shown. Thread-safe; check() and install() block
// (call them off the UI thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.h"
#include "fetch.h"
#include "release.h"

namespace scrivlo::core::updater {

struct config {
  // Endpoint template with {{placeholders}}; empty: this build has no update service.
  std::string endpoint;
  // Minisign public key (Base64 of the two-line key text); empty: nothing can be installed.
  std::string public_key;
  platform_identity identity;
  // Folder of the running program and its file name there.
  std::string install_dir;
  std::string program_name;
  // Debian package name, for the "deb" kind.
  std::string package_name = "scrivlo";
  // Where downloads are kept until installed; default: $TMPDIR or /tmp.
  std::string download_dir;
  fetch_options fetch;
};

// The settings this build was made with (deployment settings from the build configuration,
// the running program's own location).
config build_config();

// The package kind named by the file "bundle-type" beside the program ("deb" or "tar"), which
// a package built from an ordinary build carries; "" when there is none or it names another.
std::string bundle_type_beside(const std::string& install_dir);

// The endpoint template for a web service base address ("" when the base is empty).
std::string endpoint_for(std::string_view service_base);

struct progress {
  enum class stage { started, downloading, verifying, installing, finished } at;
  std::uint64_t downloaded = 0;
  std::uint64_t total = 0;  // 0 when the server did not say
};

class service {
 public:
  explicit service(config cfg);

  // nullopt when the endpoint offers nothing newer than the running version.
  result<std::optional<release>> check();

  // Installs the release that an earlier check() offered as `version`; never another one.
  result<void> install(const std::string& version, const std::function<void(const progress&)>& on_progress);

  // Ends the checks and downloads in flight at once (they fail with the code "cancelled") and
  // refuses new ones: the app is closing and must not wait for the network. An installation
  // that has begun replacing the program is left to finish.
  void cancel_transfers() { m_cancelled = true; }

  // The program to start when the user asks for a restart.
  std::string program_path() const { return m_config.install_dir + "/" + m_config.program_name; }
  const config& settings() const { return m_config; }

 private:
  config m_config;
  std::mutex m_mutex;
  std::map<std::string, release> m_offers;  // by version, as offered in this run
  bool m_installing = false;
  std::atomic<bool> m_cancelled{false};
};

}  // namespace scrivlo::core::updater
