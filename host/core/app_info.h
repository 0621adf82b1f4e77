/*
 * Compile-time identity of the desktop build as string views: display name, version,
 * reverse-domain identifier and platform.
 */
#pragma once

#include <string_view>

namespace scrivlo::core::app_info {

inline constexpr std::string_view name = "Scrivlo";
inline constexpr std::string_view version = "0.0.186";
inline constexpr std::string_view identifier = "com.scrivlo.desktop";
inline constexpr std::string_view platform = "linux";

}  // namespace scrivlo::core::app_info
