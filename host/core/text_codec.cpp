/*
 * Converts between bytes and text forms: base64 in the standard alphabet with '=' padding, a
 * strict UTF-8 check, and quoting of UTF-8 text as an ASCII-only JSON string. The UTF-8 check and
 * the JSON quoting share one sequence decoder, so both reject the same inputs: overlong forms,
 * surrogates, values above U+10FFFF and truncated or broken sequences. The decode table is built
 * at compile time from the encode alphabet, so the two directions cannot disagree.
 */
#include "text_codec.h"

#include <array>
#include <cstdint>

namespace scrivlo::core {

namespace {

constexpr char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet maps to -1, which base64_decode treats as invalid input; the
// cast to unsigned char keeps each index within 0..255.
constexpr std::array<std::int8_t, 256> make_decode_table() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(k_alphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr auto k_decode = make_decode_table();

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Each started group of three bytes becomes four characters: 5 bytes reserve (5 + 2) / 3 * 4 =
  // 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Packs three bytes into 24 bits, then emits four 6-bit indices from the top down; "Man" gives
    // 0x4d616e and the characters TWFu.
    std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                      (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                      static_cast<unsigned char>(bytes[i + 2]);
    out += k_alphabet[n >> 18];
    out += k_alphabet[(n >> 12) & 63];
    out += k_alphabet[(n >> 6) & 63];
    out += k_alphabet[n & 63];
  }
  // One leftover byte yields two characters plus "==", two leftover bytes yield three characters
  // plus "="; the bits missing from the last group are zero.
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += k_alphabet[n >> 18];
    out += k_alphabet[(n >> 12) & 63];
    out += rest == 2 ? k_alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  // Padding is stripped only when the length is a multiple of four, and at most two '=' go, so
  // "TQ==" loses both while "TQ=" keeps its '=' and then fails at the table lookup.
  if (text.size() % 4 == 0) {
    for (int pad = 0; pad < 2 && !text.empty() && text.back() == '='; ++pad) text.remove_suffix(1);
  }
  // A single leftover character carries only 6 bits, too few for a byte, so lengths of 4k+1 are
  // rejected; 4k+2 and 4k+3 decode to one or two trailing bytes.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : text) {
    int v = k_decode[c];
    if (v < 0) return std::nullopt;
    // Each character adds 6 bits; once at least 8 are pending, the top 8 of them become a byte.
    // Older bits shifted out of acc were already emitted, and the 0xff mask drops any that remain.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  return out;
}

namespace {

// The code point of the multi-byte UTF-8 sequence at `s[i]` and its length, or a length of 0 when
// the sequence is malformed, overlong, a surrogate or beyond U+10FFFF.
struct utf8_sequence {
  std::uint32_t cp;
  size_t len;
};

// The lead byte fixes the length and its payload bits: 110xxxxx starts two bytes, 1110xxxx three,
// 11110xxx four; continuation bytes and 0xf8..0xff are refused as leads. Callers pass only bytes
// of 0x80 and up.
utf8_sequence decode_sequence(const unsigned char* s, size_t n, size_t i) {
  const unsigned char c = s[i];
  size_t len;
  std::uint32_t cp;
  if ((c & 0xe0) == 0xc0) {
    len = 2;
    cp = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    len = 3;
    cp = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return {0, 0};
  }
  if (i + len > n) return {0, 0};
  for (size_t k = 1; k < len; ++k) {
    if ((s[i + k] & 0xc0) != 0x80) return {0, 0};
    cp = (cp << 6) | (s[i + k] & 0x3f);
  }
  // Indexed by length: a two-byte form must encode at least 0x80, a three-byte one 0x800, a
  // four-byte one 0x10000, or a shorter form existed; C0 80 decodes to 0 and is refused.
  static constexpr std::uint32_t k_min[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < k_min[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {0, 0};
  return {cp, len};
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // ASCII bytes need no decoding and advance by one.
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const auto seq = decode_sequence(s, n, i);
    if (seq.len == 0) return false;
    i += seq.len;
  }
  return true;
}

namespace {

// The letter of a two-character JSON escape ('n' for a line break), or 0 for a \u00XX one.
char short_escape(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    default:
      return 0;
  }
}

}  // namespace

// Printable ASCII is copied in runs with one insert each, and everything else is escaped; `mark`
// lets a failure undo everything appended, the opening quote included.
template <class Buffer>
bool append_json_string(Buffer& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const size_t mark = out.size();
  out.push_back('"');
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  auto escape_unit = [&](std::uint32_t unit) {
    const char e[6] = {'\\',
                       'u',
                       hex[(unit >> 12) & 0xf],
                       hex[(unit >> 8) & 0xf],
                       hex[(unit >> 4) & 0xf],
                       hex[unit & 0xf]};
    out.insert(out.end(), e, e + 6);
  };
  size_t run = 0;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    // Printable ASCII other than quote and backslash stays in the pending run from `run` to `i`,
    // which is copied only when an escape or the end is reached.
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out.insert(out.end(), text.data() + run, text.data() + i);
    if (c < 0x80) {
      if (const char letter = short_escape(c)) {
        out.push_back('\\');
        out.push_back(letter);
      } else {
        escape_unit(c);
      }
      run = ++i;
      continue;
    }
    const auto [cp, len] = decode_sequence(s, n, i);
    if (len == 0) {
      out.resize(mark);
      return false;
    }
    if (cp >= 0x10000) {
      escape_unit(0xd800 + ((cp - 0x10000) >> 10));
      escape_unit(0xdc00 + ((cp - 0x10000) & 0x3ff));
    } else {
      escape_unit(cp);
    }
    // Both `run` and `i` move past the sequence, so the next pending run starts after it.
    run = i += len;
  }
  out.insert(out.end(), text.data() + run, text.data() + n);
  out.push_back('"');
  return true;
}

// Explicit instantiations for the two buffer types the header names, since the template body is
// defined only here.
template bool append_json_string(std::string&, std::string_view);
template bool append_json_string(std::vector<std::uint8_t>&, std::string_view);

}  // namespace scrivlo::core
