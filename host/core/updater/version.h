// Semantic versions (MAJOR.MINOR.PATCH[-PRE][+BUILD]) ordered by their precedence: numbers
// compare numerically (0.0.186 is newer than 0.0.99) and a pre-release is older than its release.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlo::core::updater {

struct version {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // dot-separated pre-release identifiers; empty for a release
};

// Accepts an optional leading "v"; build metadata is ignored. nullopt when not a version.
std::optional<version> parse_version(std::string_view text);

// <0, 0 or >0 by precedence.
int compare(const version& a, const version& b);

}  // namespace scrivlo::core::updater
