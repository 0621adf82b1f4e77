#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scrivlo::core {

std::string base64_encode(std::string_view bytes);
// Standard alphabet; padding optional, whitespace not allowed. nullopt on any bad input.
std::optional<std::string> base64_decode(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace scrivlo::core
