// Verifies minisign signatures (Ed25519) with libsodium: both the legacy form that signs the
// file itself ("Ed") and the prehashed form that signs its BLAKE2b-512 hash ("ED"), the key id,
// and the global signature over the trusted comment.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace scrivlo::core::updater {

struct public_key {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Accepts the two-line minisign public-key text, its Base64 encoding (how the key is
// configured), or the bare Base64 key line.
result<public_key> parse_public_key(std::string_view text);

// `signature`: the text of a .minisig file, or its Base64 encoding (how release descriptions
// carry it). `path`: the signed file.
result<void> verify_file(const std::string& path, std::string_view signature,
                         const public_key& key);

}  // namespace scrivlo::core::updater
