// Puts a verified update in place.
//
// Program folder ("tar" kind): the archive holds the whole folder of the program. It is
// unpacked into a fresh folder beside the installed one (same volume), the unpacked program's
// version is checked against the offer, and the two folders are swapped by rename; the old
// copy is removed only after the swap succeeded. Any failure leaves the installed folder as it
// was.
//
// Debian package ("deb" kind): the package's name and version are checked, then dpkg installs
// it (through pkexec when not running as root).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace scrivlo::core::updater {

// The version a program file states in its embedded marker (see version_marker()).
std::optional<std::string> program_version(const std::string& program_path);

// The marker every build carries, read back by program_version().
std::string_view version_marker();

result<void> install_folder(const std::string& archive, const std::string& install_dir,
                            const std::string& program_name, const std::string& expected_version);

result<void> install_deb(const std::string& package, const std::string& package_name,
                         const std::string& expected_version);

}  // namespace scrivlo::core::updater
