/*
 * Defines the app's origin as constants chosen by SCRIVLO_DEV_SERVER. It decides whether an
 * address belongs to that origin and whether it may go to the system handler. is_app_uri is a
 * case-sensitive prefix test against the origin including its trailing slash.
 */
#include "app_origin.h"

#include <array>
#include <cctype>
#include <string>

namespace scrivlo::gtk {
namespace {

#ifdef SCRIVLO_DEV_SERVER
constexpr std::string_view origin_root = "http://localhost:3000/";
constexpr std::string_view origin_pattern = "http://localhost:3000/*";
#else
constexpr std::string_view origin_root = "app://scrivlo/";
constexpr std::string_view origin_pattern = "app://scrivlo/*";
#endif

// The scheme is lowercased so "HTTPS:" still matches; text without a colon gives an empty scheme,
// which matches nothing.
std::string lower_scheme(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

std::string_view start_uri() { return origin_root; }

std::string_view app_uri_pattern() { return origin_pattern; }

bool is_app_uri(std::string_view uri) { return uri.starts_with(origin_root); }

bool opens_externally(std::string_view uri) {
  static constexpr std::array<std::string_view, 3> schemes = {"http", "https", "mailto"};
  const auto scheme = lower_scheme(uri);
  for (auto allowed : schemes)
    if (scheme == allowed) return !is_app_uri(uri);
  return false;
}

}  // namespace scrivlo::gtk
