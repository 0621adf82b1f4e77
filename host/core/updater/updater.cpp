/*
 * Runs the self-update. build_config gathers the endpoint, key, platform identity and install
 * location from build definitions, /proc/self/exe and a bundle-type file. service::check fetches
 * the offer and remembers newer ones by version. service::install downloads a remembered offer to
 * a temporary file, verifies its signature and installs it as a deb package or a program folder. A
 * mutex guards the offer map and the installing flag, so one install runs at a time, and all
 * transfers share the service's cancel flag.
 */
#include "updater.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/app_info.h"
#include "install.h"
#include "minisign.h"

namespace scrivlo::core::updater {

namespace {

#ifndef SCRIVLO_UPDATE_SERVICE_BASE
// With an empty base, endpoint_for returns an empty endpoint and check reports that updates are
// unavailable.
#define SCRIVLO_UPDATE_SERVICE_BASE ""
#endif
#ifndef SCRIVLO_UPDATE_PUBKEY
#define SCRIVLO_UPDATE_PUBKEY ""
#endif
#ifndef SCRIVLO_BUNDLE_TYPE
#define SCRIVLO_BUNDLE_TYPE ""
#endif

// An empty variable counts as unset.
std::string env_or(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::move(fallback);
}

class temp_file {
 public:
  // mkstemp replaces XXXXXX to create a unique file. The descriptor is closed because download
  // reopens the file by path. On failure the path is cleared, so the destructor unlinks nothing
  // and install reports errno.
  explicit temp_file(const std::string& dir) : m_path(dir + "/scrivlo-update-XXXXXX") {
    int fd = ::mkstemp(m_path.data());
    if (fd < 0)
      m_path.clear();
    else
      ::close(fd);
  }
  // The downloaded archive is removed on every exit from install, whether it succeeds or fails.
  ~temp_file() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

std::string endpoint_for(std::string_view base) {
  if (base.empty()) return {};
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) +
         "/api/desktop/update?target={{target}}&arch={{arch}}&current_version={{current_version}}";
}

std::string bundle_type_beside(const std::string& install_dir) {
  std::ifstream in(install_dir + "/bundle-type");
  std::string kind;
  // Only the first word of the file is read; anything other than "deb" or "tar", or an unreadable
  // file, gives an empty kind, which install then rejects.
  if (!(in >> kind)) return {};
  return kind == "deb" || kind == "tar" ? kind : std::string();
}

config build_config() {
  config cfg;
  cfg.endpoint = endpoint_for(SCRIVLO_UPDATE_SERVICE_BASE);
  cfg.public_key = SCRIVLO_UPDATE_PUBKEY;
  cfg.identity = {std::string(app_info::platform), machine_arch(), std::string(app_info::version),
                  SCRIVLO_BUNDLE_TYPE};
  std::error_code ec;
  // On error read_symlink returns an empty path, which leaves install_dir and program_name empty.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  cfg.install_dir = self.parent_path().string();
  cfg.program_name = self.filename().string();
  // A bundle type set at build time wins; the file beside the program is read only when none was
  // built in.
  if (cfg.identity.bundle_type.empty()) cfg.identity.bundle_type = bundle_type_beside(cfg.install_dir);
#ifdef SCRIVLO_UPDATER_TESTING
  // Test builds only: a loopback stand-in for the update service and its test key.
  cfg.endpoint = env_or("SCRIVLO_TEST_UPDATE_ENDPOINT", cfg.endpoint);
  cfg.public_key = env_or("SCRIVLO_TEST_UPDATE_PUBKEY", cfg.public_key);
  cfg.identity.bundle_type = env_or("SCRIVLO_TEST_BUNDLE_TYPE", cfg.identity.bundle_type);
  cfg.install_dir = env_or("SCRIVLO_TEST_INSTALL_DIR", cfg.install_dir);
  cfg.fetch.allow_loopback_http = true;
#endif
  return cfg;
}

service::service(config cfg) : m_config(std::move(cfg)) {
  if (m_config.download_dir.empty()) m_config.download_dir = env_or("TMPDIR", "/tmp");
  // The fetch options point to this object's own flag, so the pointer is valid only while this
  // service stays at this address.
  m_config.fetch.cancelled = &m_cancelled;
}

result<std::optional<release>> service::check() {
  if (m_config.endpoint.empty())
    return error{"updates_unavailable", "Updates are not available in this build"};
  const std::string url = fill_endpoint(m_config.endpoint, m_config.identity);
  auto answer = get(url, m_config.fetch);
  if (!answer) return answer.err();
  // 204 means there is no update, and the body is not read.
  if (answer->status == 204) return std::optional<release>();
  if (answer->status < 200 || answer->status > 299)
    return error{"update_status", "update endpoint did not respond with a successful status code"};
  auto offered = parse_release(answer->body, m_config.identity);
  if (!offered) return offered.err();
  auto running = parse_version(m_config.identity.current_version);
  // parse_release has already checked that the offered version parses, so the dereference holds.
  // If the running version does not parse, any offer counts as newer; an equal or older one yields
  // no update.
  if (running && compare(*parse_version(offered->version), *running) <= 0)
    return std::optional<release>();
  std::lock_guard lock(m_mutex);
  // A later check that offers the same version replaces the stored offer.
  m_offers[offered->version] = *offered;
  return std::optional<release>(*offered);
}

result<void> service::install(const std::string& version,
                              const std::function<void(const progress&)>& on_progress) {
  release offer;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_offers.find(version);
    if (it == m_offers.end())
      return error{"update_not_offered", "Version " + version + " was not offered; check for updates again"};
    // The lookup and the flag share one lock, so two concurrent installs cannot both get past this
    // point.
    if (m_installing) return error{"update_busy", "An update is already being installed"};
    offer = it->second;
    m_installing = true;
  }
  // The guard clears the flag on every return below, error returns included.
  struct done_installing {
    service* self;
    ~done_installing() {
      std::lock_guard lock(self->m_mutex);
      self->m_installing = false;
    }
  } guard{this};

  const std::string& kind = m_config.identity.bundle_type;
  if (kind != "deb" && kind != "tar")
    return error{"update_unsupported",
                 "This copy of the app was not installed from a package that can update itself"};
  // The key is parsed on each install, so a malformed configured key shows up here and not at
  // startup.
  auto key = parse_public_key(m_config.public_key);
  if (!key) return key.err();

  auto report = [&](progress::stage at, std::uint64_t got, std::uint64_t total) {
    if (on_progress) on_progress(progress{at, got, total});
  };
  temp_file archive(m_config.download_dir);
  if (archive.path().empty())
    return errno_error("Failed to create a file in " + m_config.download_dir, errno);
  // Stages arrive as started, then downloading ticks, then verifying and installing; finished is
  // reported only on success.
  report(progress::stage::started, 0, 0);
  auto fetched = download(offer.url, archive.path(), m_config.fetch,
                          [&](std::uint64_t got, std::uint64_t total) {
                            report(progress::stage::downloading, got, total);
                          });
  if (!fetched) return fetched.err();
  report(progress::stage::verifying, 0, 0);
  // The archive is installed only after its signature checks out.
  if (auto verified = verify_file(archive.path(), offer.signature, *key); !verified)
    return verified.err();
  report(progress::stage::installing, 0, 0);
  // Both paths compare the unpacked package or program against offer.version before changing
  // anything installed.
  auto installed = kind == "deb"
                       ? install_deb(archive.path(), m_config.package_name, offer.version)
                       : install_folder(archive.path(), m_config.install_dir,
                                        m_config.program_name, offer.version);
  if (!installed) return installed.err();
  report(progress::stage::finished, 0, 0);
  return {};
}

}  // namespace scrivlo::core::updater
