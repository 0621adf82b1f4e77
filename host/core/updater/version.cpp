/*
 * Parses semantic version text into a version and orders two versions by precedence. parse_version
 * works from the outside in: it drops one leading "v", checks and discards build metadata after
 * the first "+", then splits off the pre-release part after the first "-". It then requires
 * exactly three core numbers and checks every pre-release identifier. compare goes through the
 * core numbers, then release against pre-release, then the identifiers pair by pair, then their
 * count.
 */
#include "version.h"

#include <charconv>

namespace scrivlo::core::updater {

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Leading zeros are refused, and from_chars refuses values that do not fit, so
// "99999999999999999999" gives nullopt rather than a wrapped number.
std::optional<unsigned long long> number(std::string_view s) {
  // Leading zeros are not allowed, so "01" and "1" cannot be two spellings of one version.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long long n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// Empty parts are kept: "1..2" gives "1", "", "2", a trailing separator gives an empty last part,
// and empty input gives one empty part. The callers rely on this to reject such text, because
// number and identifier_ok both refuse an empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Only ASCII letters, digits and hyphens are accepted.
bool identifier_ok(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
      return false;
  return true;
}

// Numeric identifiers are compared by length first and then by their text, so "9" sorts before
// "10". This is correct only because parse_version has already refused numeric identifiers with
// leading zeros.
int compare_identifier(const std::string& a, const std::string& b) {
  bool a_num = all_digits(a), b_num = all_digits(b);
  if (a_num && b_num) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
  // For example "1" sorts before "alpha".
  if (a_num != b_num) return a_num ? -1 : 1;  // numeric identifiers sort first
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::optional<version> parse_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // Every dot-separated build identifier is checked even though the metadata is then dropped, so
  // "1.0.0+" and "1.0.0+a..b" are refused.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.'))
      if (!identifier_ok(id)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::string_view pre;
  // Only the first hyphen splits, so "1.0.0-rc-1" has the single pre-release identifier "rc-1".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (pre.empty()) return std::nullopt;
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  version v;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  if (!pre.empty()) {
    for (auto id : split(pre, '.')) {
      // A numeric identifier such as "01" is refused, while "0a" passes because it counts as
      // alphanumeric.
      if (!identifier_ok(id) || (all_digits(id) && !number(id))) return std::nullopt;
      v.pre.emplace_back(id);
    }
  }
  return v;
}

int compare(const version& a, const version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A release ranks above its own pre-releases: 1.0.0 is newer than 1.0.0-rc.1.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? 1 : -1;
  for (size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i)
    if (int c = compare_identifier(a.pre[i], b.pre[i]); c != 0) return c;
  // When all shared identifiers are equal, the longer list wins: 1.0.0-alpha is older than
  // 1.0.0-alpha.1.
  if (a.pre.size() != b.pre.size()) return a.pre.size() < b.pre.size() ? -1 : 1;
  return 0;
}

}  // namespace scrivlo::core::updater
