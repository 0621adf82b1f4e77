#include <gtest/gtest.h>

#include <string>

#include "core/text_codec.h"

namespace scrivlo::core {
namespace {

TEST(base64, round_trips_every_length_and_byte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (size_t len = 0; len <= all.size(); len += 1) {
    std::string bytes = all.substr(0, len);
    auto decoded = base64_decode(base64_encode(bytes));
    ASSERT_TRUE(decoded) << len;
    EXPECT_EQ(*decoded, bytes);
  }
  EXPECT_EQ(base64_encode("Scrivlo"), "U2NyaXZsbw==");
  EXPECT_EQ(base64_decode("U2NyaXZsbw"), "Scrivlo");  // padding is optional
}

TEST(base64, rejects_malformed_text) {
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
  for (const char* bad : {"\xC3", "\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xFF", "latin-1 caf\xE9"})
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

}  // namespace
}  // namespace scrivlo::core
