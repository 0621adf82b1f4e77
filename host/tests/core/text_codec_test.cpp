/*
 * Tests the text helpers. It checks base64 round trips and rejections and UTF-8 validation. It
 * also checks append_json_string, whose output must match nlohmann::json's ASCII-escaped dump for
 * both string and byte-vector buffers and which must leave the buffer unchanged on invalid input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text_codec.h"

namespace scrivlo::core {
namespace {

TEST(base64, round_trips_every_length_and_byte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 0 to 256 cover every remainder modulo 3, and so every padding form.
  for (size_t len = 0; len <= all.size(); len += 1) {
    std::string bytes = all.substr(0, len);
    auto decoded = base64_decode(base64_encode(bytes));
    ASSERT_TRUE(decoded) << len;
    EXPECT_EQ(*decoded, bytes);
  }
  EXPECT_EQ(base64_encode("Scrivlo"), "U2NyaXZsbw==");
  // Decoding accepts missing padding.
  EXPECT_EQ(base64_decode("U2NyaXZsbw"), "Scrivlo");  // padding is optional
}

TEST(base64, rejects_malformed_text) {
  // Refused in turn: a character outside the alphabet, excess padding, one leftover character,
  // padding mid-text, whitespace, and padding alone.
  for (const char* bad : {"U2Ny*XZs", "U2NyaXZsbw===", "A", "AB=C", "U2Ny aXZs", "===="})
    EXPECT_FALSE(base64_decode(bad)) << bad;
}

TEST(utf8, accepts_text_and_rejects_broken_sequences) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain # Note"));
  EXPECT_TRUE(is_valid_utf8("Grüße, 日本語, emoji \xF0\x9F\x98\x80"));
  EXPECT_TRUE(
      is_valid_utf8("\xEF\xBB\xBF"
                    "BOM first"));
  // Covers a truncated sequence, a bad continuation byte, overlong forms, a UTF-16 surrogate, a
  // code point above U+10FFFF, an invalid lead byte, and a lone Latin-1 byte.
  for (const char* bad : {"\xC3", "\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xFF", "latin-1 caf\xE9"})
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

TEST(json_string, writes_what_the_json_library_writes_in_ascii_mode) {
  // The length 27 is passed so the embedded NUL is kept rather than ending the string.
  const std::string control_and_del = std::string("nul \0 bell \a esc \x1b del \x7f", 27);
  for (const std::string& text :
       {std::string(), std::string("plain # Note"), std::string("\"quoted\" back\\slash /"),
        std::string("tab\tline\ncr\rform\fback\b"), control_and_del,
        std::string("Grüße, café, Zoë"), std::string("日本語 and € and \xEF\xBB\xBF BOM"),
        std::string("emoji \xF0\x9F\x98\x80 and U+10FFFF \xF4\x8F\xBF\xBF")}) {
    const std::string expected =
        nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::strict);
    // The leading "[" checks that the function appends rather than overwrites.
    std::string written = "[";
    ASSERT_TRUE(append_json_string(written, text)) << text;
    EXPECT_EQ(written, "[" + expected) << text;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(append_json_string(bytes, text));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  }
}

TEST(json_string, leaves_the_buffer_as_it_was_for_text_that_is_not_utf8) {
  for (const char* bad : {"\xC3", "ok \xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "latin-1 caf\xE9 at the end"}) {
    std::string written = "kept";
    EXPECT_FALSE(append_json_string(written, bad)) << bad;
    // A failed append leaves earlier content as it was, with no partial output.
    EXPECT_EQ(written, "kept");
  }
}

}  // namespace
}  // namespace scrivlo::core
