/*
 * Builds the update request address and reads the service's answer. fill_endpoint puts
 * percent-encoded platform values into the template's placeholders. parse_release checks the JSON,
 * keeps the whole answer, and takes url and signature either from the top level or from this
 * platform's entry under "platforms". machine_arch maps uname's machine name to the spelling that
 * release keys use.
 */
#include "release.h"

#include <sys/utsname.h>

#include <nlohmann/json.hpp>

namespace scrivlo::core::updater {

namespace {

using nlohmann::json;

// Unreserved characters pass through, and every other byte becomes %XX with uppercase hex. Each
// byte of a multi-byte UTF-8 character is encoded separately, so "1.0 beta" becomes "1.0%20beta".
std::string percent_encode(std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first, then low: '/' (0x2F) becomes "%2F".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view text, size_t at, std::string_view prefix) {
  // Its only caller passes at < text.size(), so the subtraction cannot wrap.
  if (text.size() - at < prefix.size()) return false;
  // Case is folded for ASCII letters only, so "%7b%7b" matches "%7B%7B".
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[at + i]) != lower(prefix[i])) return false;
  return true;
}

// A missing or null key gives nullopt without an error; a present non-string sets `bad`, which is
// never cleared, so one check can cover several fields.
std::optional<std::string> optional_string(const json& object, const char* key, bool& bad) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    bad = true;
    return std::nullopt;
  }
  return it->get<std::string>();
}

error invalid(std::string what) {
  return error{"update_invalid", "The update description is invalid: " + std::move(what)};
}

}  // namespace

std::string machine_arch() {
  utsname info{};
  if (uname(&info) != 0) return "unknown";
  std::string arch = info.machine;
  // Several spellings share one key: amd64 becomes x86_64, arm64 and armv8l become aarch64, i386
  // to i586 become i686, and any armv7* (such as armv7l) becomes armv7; other names are kept as
  // uname gives them.
  if (arch == "amd64") return "x86_64";
  if (arch == "arm64" || arch == "armv8l") return "aarch64";
  if (arch == "i386" || arch == "i486" || arch == "i586") return "i686";
  if (arch.rfind("armv7", 0) == 0) return "armv7";
  return arch;
}

std::string fill_endpoint(std::string_view tpl, const platform_identity& id) {
  const std::pair<std::string_view, std::string> values[] = {
      {"target", percent_encode(id.target)},
      {"arch", percent_encode(id.arch)},
      {"current_version", percent_encode(id.current_version)},
      {"bundle_type", percent_encode(id.bundle_type)},
  };
  std::string out;
  // One pass: at each position each placeholder is tried plain, then encoded, and an unmatched
  // character is copied alone. Inserted values are not scanned again, so "?t={{target}}" with
  // target "linux" becomes exactly "?t=linux".
  for (size_t i = 0; i < tpl.size();) {
    bool replaced = false;
    for (const auto& [name, value] : values) {
      const std::string plain = "{{" + std::string(name) + "}}";
      const std::string encoded = "%7B%7B" + std::string(name) + "%7D%7D";
      for (const auto& form : {plain, encoded}) {
        if (starts_with_nocase(tpl, i, form)) {
          out += value;
          i += form.size();
          replaced = true;
          break;
        }
      }
      if (replaced) break;
    }
    if (!replaced) out += tpl[i++];
  }
  return out;
}

result<release> parse_release(std::string_view body, const platform_identity& id) {
  // Exceptions are turned off here, so invalid JSON yields a discarded value instead of throwing.
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return invalid("the answer is not a JSON object");
  bool bad = false;
  release out;
  // The whole answer is kept before any field is checked.
  out.raw_json = std::string(body);
  auto version = optional_string(doc, "version", bad);
  if (!version) return invalid("\"version\" is missing");
  if (!parse_version(*version)) return invalid("\"" + *version + "\" is not a version");
  out.version = *version;
  out.notes = optional_string(doc, "notes", bad).value_or("");
  out.pub_date = optional_string(doc, "pub_date", bad).value_or("");
  // This one check covers both fields because they share the `bad` flag.
  if (bad) return invalid("\"notes\" and \"pub_date\" must be text");

  // Without "platforms", or when it is null, url and signature are read from the top-level object.
  const json* entry = &doc;
  if (auto platforms = doc.find("platforms"); platforms != doc.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return invalid("\"platforms\" must be an object");
    const std::string key = id.target + "-" + id.arch;
    const std::string specific = key + "-" + id.bundle_type;
    entry = nullptr;
    // The most specific key comes first: for linux/x86_64/deb, "linux-x86_64-deb" is tried before
    // "linux-x86_64". A key whose value is not an object counts as missing.
    for (const auto& candidate : {specific, key}) {
      if (auto it = platforms->find(candidate); it != platforms->end() && it->is_object()) {
        entry = &*it;
        break;
      }
    }
    if (!entry)
      return error{"update_no_platform",
                   "The update has no download for this platform: \"" + key + "\" (nor \"" +
                       specific + "\") is missing from \"platforms\""};
  }
  auto url = optional_string(*entry, "url", bad);
  auto signature = optional_string(*entry, "signature", bad);
  if (bad) return invalid("\"url\" and \"signature\" must be text");
  // An empty string is treated the same as a missing field.
  if (!url || url->empty()) return invalid("\"url\" is missing");
  if (!signature || signature->empty()) return invalid("\"signature\" is missing");
  out.url = *url;
  out.signature = *signature;
  return out;
}

}  // namespace scrivlo::core::updater
