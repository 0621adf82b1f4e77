/*
 * Tests the save path: sanitize_file_name turns a suggested name into one file name, and
 * write_saved_file writes the bytes to the chosen path.
 */
#include <gtest/gtest.h>

#include "core/save_file.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

TEST(save_file_test, suggests_only_a_safe_last_segment) {
  // Separators and reserved characters each become a dash, dots and spaces at either end are
  // trimmed, and a name left empty becomes Untitled.
  const std::pair<std::string, std::string> cases[] = {
      {"Plan.pdf", "Plan.pdf"},
      {"../../.bashrc", "-..-.bashrc"},
      {"/etc/passwd", "-etc-passwd"},
      {".hidden.md", "hidden.md"},
      {"a:b*c?\"d\"<e>|f\\g.docx", "a-b-c--d--e--f-g.docx"},
      {"tab\tnew\nline.md", "tab-new-line.md"},
      {"", "Untitled"},
      {" . . ", "Untitled"},
      {"name. ", "name"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(sanitize_file_name(input), expected) << input;
}

TEST(save_file_test, shortens_long_names_keeping_the_extension_and_whole_characters) {
  std::string long_name;
  // 150 two-byte characters plus ".pdf" make 304 bytes, over the 200-byte limit, so the stem is
  // cut on a character boundary and the extension kept.
  for (int i = 0; i < 150; ++i) long_name += "é";  // two bytes each
  const auto name = sanitize_file_name(long_name + ".pdf");
  EXPECT_LE(name.size(), 200u);
  EXPECT_TRUE(name.ends_with("é.pdf")) << name;
}

TEST(save_file_test, writes_the_bytes_and_replaces_an_existing_file_whole) {
  test::temp_dir dir;
  const std::string path = dir / "export.pdf";
  test::write_bytes(path, "old contents that are longer");
  const std::string bytes("%PDF\0\x01\xff", 7);
  ASSERT_TRUE(write_saved_file(path, bytes));
  EXPECT_EQ(test::read_bytes(path), bytes);
  // Only the target is left in the folder, so no side file remains after the write.
  EXPECT_EQ(test::list_names(dir.path()), std::vector<std::string>{"export.pdf"});
  // A missing parent folder makes the write fail instead of being created.
  EXPECT_FALSE(write_saved_file(dir / "missing/export.pdf", bytes));
}

}  // namespace
}  // namespace scrivlo::core
