#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlo::core {

std::string base64_encode(std::string_view bytes);
// Standard alphabet; padding optional, whitespace not allowed. nullopt on any bad input.
std::optional<std::string> base64_decode(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Appends `text` as a quoted JSON string in plain ASCII (other characters as \u escapes, as
// nlohmann::json's ensure_ascii dump writes them). False, with `out` unchanged, when `text` is
// not strict UTF-8.
// `Buffer`: std::string, or the byte vector of a json binary value.
template <class Buffer>
bool append_json_string(Buffer& out, std::string_view text);

}  // namespace scrivlo::core
