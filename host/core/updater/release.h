// The update endpoint: its address with the placeholders filled in, and the release description
// it answers with, narrowed to the download for this platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "version.h"

namespace scrivlo::core::updater {

struct platform_identity {
  std::string target;           // "linux"
  std::string arch;             // "x86_64", "aarch64", ...
  std::string current_version;  // the running version
  std::string bundle_type;      // "deb", "appimage", ...
};

// The running machine's processor architecture, spelled as release keys spell it.
std::string machine_arch();

// Replaces {{target}}, {{arch}}, {{current_version}} and {{bundle_type}}, also when written
// percent-encoded (%7B%7Btarget%7D%7D). Values are percent-encoded.
std::string fill_endpoint(std::string_view endpoint_template, const platform_identity& id);

struct release {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
  std::string raw_json;  // the endpoint's whole answer
};

// Parses the endpoint's JSON answer. In the multi-platform form the entry
// "<target>-<arch>-<bundle_type>" is used when present, else "<target>-<arch>".
result<release> parse_release(std::string_view body, const platform_identity& id);

}  // namespace scrivlo::core::updater
