#include "install.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive.h"
#include "core/app_info.h"
#include "core/process_runner.h"

namespace scrivlo::core::updater {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view k_marker_prefix = "scrivlo-program-version=";

// Stored with the prefix so that a scan of the file finds it; `used` keeps the linker from
// dropping it from a program that never reads it.
[[gnu::used]] constexpr char k_marker[] = "scrivlo-program-version=0.0.186";
static_assert(std::string_view(k_marker).substr(k_marker_prefix.size()) == app_info::version,
              "the marker must state the program's version");

error move_failed(const std::string& why) {
  return error{"install_failed", "Failed to move the new app into place: " + why};
}

bool version_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-' || c == '+';
}

int exchange(const std::string& a, const std::string& b) {
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

// Swaps the two folders: afterwards `install_dir` holds the new program and `staged` the old.
result<void> swap_in(const std::string& staged, const std::string& install_dir,
                     const std::string& parking) {
  if (exchange(staged, install_dir) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS)
    return move_failed(install_dir + ": " + std::strerror(errno));
  // No atomic exchange on this file system: park the old folder, move the new one in, and put
  // the old one back if that fails.
  if (::rename(install_dir.c_str(), parking.c_str()) != 0)
    return move_failed(install_dir + ": " + std::strerror(errno));
  if (::rename(staged.c_str(), install_dir.c_str()) != 0) {
    int err = errno;
    ::rename(parking.c_str(), install_dir.c_str());
    return move_failed(install_dir + ": " + std::strerror(err));
  }
  if (::rename(parking.c_str(), staged.c_str()) != 0) {
    // Only the old copy's name is off; the new program is in place.
    std::error_code ec;
    fs::remove_all(parking, ec);
  }
  return {};
}

}  // namespace

std::string_view version_marker() { return k_marker; }

std::optional<std::string> program_version(const std::string& program_path) {
  std::ifstream in(program_path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t pos = data.find(k_marker_prefix); pos != std::string::npos;
       pos = data.find(k_marker_prefix, pos + 1)) {
    size_t start = pos + k_marker_prefix.size(), end = start;
    while (end < data.size() && version_char(data[end])) ++end;
    // The prefix also appears on its own (the search text); only a stated version counts.
    if (end > start && end < data.size() && data[end] == '\0')
      return data.substr(start, end - start);
  }
  return std::nullopt;
}

result<void> install_folder(const std::string& archive, const std::string& install_dir,
                            const std::string& program_name, const std::string& expected_version) {
  struct stat installed{};
  if (::stat(install_dir.c_str(), &installed) != 0 || !S_ISDIR(installed.st_mode))
    return move_failed(install_dir + " is not a folder");
  const fs::path dir(install_dir);
  const std::string parent = dir.parent_path().string();
  std::string staged = parent + "/." + dir.filename().string() + "-update-XXXXXX";
  if (::mkdtemp(staged.data()) == nullptr) return move_failed(parent + ": " + std::strerror(errno));
  // Whatever happens below, the staging folder (new files, or the old copy after the swap)
  // goes away at the end.
  struct cleanup {
    std::string path;
    ~cleanup() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } remove_staged{staged};

  if (auto unpacked = extract_tar_gz(archive, staged); !unpacked) return unpacked.err();
  const std::string program = staged + "/" + program_name;
  struct stat st{};
  if (::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return error{"update_archive_invalid", "The update archive does not hold " + program_name};
  auto stated = program_version(program);
  if (!stated || *stated != expected_version)
    return error{"update_version_mismatch",
                 "The downloaded program is version " + stated.value_or("(unknown)") +
                     ", not the offered " + expected_version + "; it was not installed"};
  ::chmod(staged.c_str(), installed.st_mode & 07777);

  std::string parking = parent + "/." + dir.filename().string() + "-old-XXXXXX";
  if (::mkdtemp(parking.data()) == nullptr) return move_failed(parent + ": " + std::strerror(errno));
  ::rmdir(parking.c_str());  // only its unique name is wanted
  return swap_in(staged, install_dir, parking);
}

result<void> install_deb(const std::string& package, const std::string& package_name,
                         const std::string& expected_version) {
  process_runner runner;
  auto fields = runner.run("dpkg-deb", {"--field", package, "Package", "Version"}, "/");
  if (!fields || fields->code != 0)
    return error{"update_archive_invalid", "The downloaded update is not a Debian package"};
  const std::string expected = "Package: " + package_name + "\nVersion: " + expected_version + "\n";
  if (fields->out != expected)
    return error{"update_version_mismatch",
                 "The downloaded package is not " + package_name + " " + expected_version +
                     "; it was not installed"};
  std::vector<std::string> args{"-i", package};
  std::string program = "dpkg";
  if (::geteuid() != 0) {
    // Installing a package needs administrator rights: the system asks for them.
    if (!find_on_path("pkexec"))
      return move_failed("installing a package needs administrator rights, and pkexec is missing");
    args.insert(args.begin(), "dpkg");
    program = "pkexec";
  }
  auto ran = runner.run(program, args, "/");
  if (!ran) return move_failed(ran.err().message);
  if (ran->code != 0)
    return move_failed(ran->err.empty() ? "dpkg exited with " + std::to_string(ran->code) : ran->err);
  return {};
}

}  // namespace scrivlo::core::updater
