/*
 * Checks a downloaded file against a minisign signature with libsodium. parse_public_key turns the
 * configured key text into an 8-byte key id and a 32-byte Ed25519 key. verify_file decodes the
 * signature text, checks its algorithm tag and key id, and verifies the file: the whole file, or
 * its BLAKE2b-512 hash in the prehashed form. It then verifies the global signature over the file
 * signature plus the trusted comment. Both functions accept plain or Base64-wrapped minisign text
 * through minisign_text, and the fixed line indexes count only non-empty lines.
 */
#include "minisign.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "core/text_codec.h"

namespace scrivlo::core::updater {

namespace {

constexpr size_t k_sig_len = crypto_sign_BYTES;  // 64

error bad_signature(std::string why) {
  return error{"signature_invalid", "The update's signature is not valid: " + std::move(why)};
}

// Only spaces, CR and LF are stripped from either end; other whitespace such as tabs stays in the
// line.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  return s;
}

// Lines that trim to empty are dropped, so "a\n\nb\r\n" gives {"a", "b"} and all[1] below means
// the second non-empty line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    auto line = trim(text.substr(start, end - start));
    if (!line.empty()) out.push_back(line);
    start = end + 1;
  }
  return out;
}

// The minisign text itself, whether given as is or Base64-encoded.
std::optional<std::string> minisign_text(std::string_view text, std::string_view marker) {
  // The text is trimmed before the marker test, and a plain text is returned in that trimmed form.
  text = trim(text);
  if (text.find(marker) != std::string_view::npos) return std::string(text);
  // When the marker is not in the text as given, the whole trimmed text is tried as Base64, and
  // the result is kept only if it contains the marker.
  auto decoded = base64_decode(text);
  if (decoded && decoded->find(marker) != std::string::npos) return decoded;
  return std::nullopt;
}

// sodium_init returns 0 on first success and 1 when already initialised, so calling it on every
// verification is harmless.
bool init_sodium() { return sodium_init() >= 0; }

}  // namespace

result<public_key> parse_public_key(std::string_view text) {
  // The bare Base64 key line is the fallback, used when neither the text nor its Base64 decoding
  // contains "untrusted comment:".
  std::string_view key_line = trim(text);
  std::string decoded_text;
  if (auto full = minisign_text(text, "untrusted comment:")) {
    decoded_text = std::move(*full);
    auto all = lines(decoded_text);
    if (all.size() < 2) return error{"update_key_invalid", "The update public key is incomplete"};
    // The key follows the untrusted comment, so it is the second non-empty line.
    key_line = all[1];
  }
  auto bytes = base64_decode(key_line);
  // 42 bytes = 2-byte tag "Ed" + 8-byte key id + 32-byte key, matching the offsets copied below.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
    return error{"update_key_invalid", "The update public key is not a minisign Ed25519 key"};
  public_key key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

result<void> verify_file(const std::string& path, std::string_view signature,
                         const public_key& key) {
  if (!init_sodium()) return error{"internal", "The signature library could not start"};
  auto text = minisign_text(signature, "trusted comment:");
  if (!text) return bad_signature("it is not a minisign signature");
  auto all = lines(*text);
  // untrusted comment, signature, trusted comment, global signature
  if (all.size() < 4) return bad_signature("it is incomplete");
  // Bytes 0–1 are the algorithm tag, 2–9 the key id and 10–73 the signature, so a well-formed line
  // decodes to 74 bytes.
  auto sig = base64_decode(all[1]);
  constexpr std::string_view trusted_prefix = "trusted comment: ";
  if (all[2].substr(0, trusted_prefix.size()) != trusted_prefix)
    return bad_signature("the trusted comment is missing");
  const std::string_view comment = all[2].substr(trusted_prefix.size());
  auto global = base64_decode(all[3]);
  // Decoding failures and wrong sizes on both signature lines are reported together, before any
  // byte offset below is used.
  if (!sig || sig->size() != 2 + 8 + k_sig_len || !global || global->size() != k_sig_len)
    return bad_signature("it is malformed");

  // "ED" means the BLAKE2b-512 hash of the file was signed and "Ed" means the file bytes
  // themselves; any other tag is rejected.
  const bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  if (!prehashed && !((*sig)[0] == 'E' && (*sig)[1] == 'd'))
    return bad_signature("the algorithm is not supported");
  // The key id is compared before the file is opened, so a signature from a different key fails
  // without reading the download.
  if (!std::equal(key.key_id.begin(), key.key_id.end(),
                  reinterpret_cast<const std::uint8_t*>(sig->data()) + 2))
    return bad_signature("it was made with another key");
  const auto* sig_bytes = reinterpret_cast<const unsigned char*>(sig->data()) + 10;

  std::ifstream in(path, std::ios::binary);
  if (!in) return error{"io", "Failed to read the downloaded update " + path};
  bool ok = false;
  // The prehashed path streams 64 KiB chunks, so memory stays flat for large files; the "Ed" path
  // reads the whole file into memory.
  if (prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buf(1 << 16);
    // The last read is usually short and sets failbit, but gcount still holds the bytes read, so
    // the final partial chunk is hashed before the loop stops.
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      crypto_generichash_update(&state, reinterpret_cast<unsigned char*>(buf.data()),
                                static_cast<unsigned long long>(in.gcount()));
    }
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&state, hash, sizeof hash);
    ok = crypto_sign_verify_detached(sig_bytes, hash, sizeof hash, key.key.data()) == 0;
  } else {
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = crypto_sign_verify_detached(sig_bytes, reinterpret_cast<const unsigned char*>(data.data()),
                                     data.size(), key.key.data()) == 0;
  }
  // bad() is set only by a real read error, not by the normal end of file, so a read failure is
  // reported as I/O rather than as a mismatch.
  if (in.bad()) return error{"io", "Failed to read the downloaded update " + path};
  if (!ok) return bad_signature("the file does not match it");

  // The trusted comment is signed together with the file's signature.
  std::string signed_comment(reinterpret_cast<const char*>(sig_bytes), k_sig_len);
  signed_comment.append(comment);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()) != 0)
    return bad_signature("the trusted comment was altered");
  return {};
}

}  // namespace scrivlo::core::updater
