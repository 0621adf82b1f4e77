/*
 * Exercises the fs_ops file functions directly, with a fresh temporary folder for each test. Each
 * call returns a result that is true on success or carries an error whose message names the
 * operation, the path and the system's reason, and in some cases a short code. Tests cover atomic
 * replacement that keeps permissions and symlinks, UTF-8 checked text reads, binary round trips,
 * making and listing directories, renames, removal that does not follow links, existence checks,
 * stat times and copying over an existing file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/fs_ops.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

namespace fs = std::filesystem;
using test::list_names;
using test::read_bytes;
using test::write_bytes;

class fs_ops_test : public ::testing::Test {
 protected:
  // Each test gets its own fixture and so its own temporary folder.
  test::temp_dir dir;
};

TEST_F(fs_ops_test, writes_atomically_and_reads_back) {
  fs::create_directories(dir / ".scrivlo");
  const std::string path = dir / ".scrivlo/vault.json";
  ASSERT_TRUE(fs_ops::write_file(path, "{\"v\":1}"));
  // The second write replaces the first, and its text includes non-ASCII UTF-8 characters.
  ASSERT_TRUE(fs_ops::write_file(path, "{\"name\":\"Grüße 日本\"}"));
  auto text = fs_ops::read_text_file(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{\"name\":\"Grüße 日本\"}");
  // Only the target remains, so no temporary file from the atomic write is left in the folder.
  EXPECT_EQ(list_names(dir / ".scrivlo"), std::vector<std::string>{"vault.json"});  // no temp file
}

TEST_F(fs_ops_test, replacing_a_file_keeps_its_permissions_and_symlink) {
  const std::string real = dir / "real.md";
  write_bytes(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, dir / "link.md");
  // Writing through the link must replace the target's contents while the link itself stays a
  // link.
  ASSERT_TRUE(fs_ops::write_file(dir / "link.md", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.md"));
  EXPECT_EQ(read_bytes(real), "new");
  struct stat st;
  ::stat(real.c_str(), &st);
  // Masking with 0777 compares only the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(fs_ops_test, failed_write_names_path_and_reason_and_leaves_nothing) {
  const std::string path = dir / "missing/note.md";
  auto r = fs_ops::write_file(path, "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to write " + path + ": No such file or directory");
  // ENOENT is reported with the short code not_found.
  EXPECT_EQ(r.err().code, "not_found");

  fs::create_directories(dir / "folder.md");
  r = fs_ops::write_file(dir / "folder.md", "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to write " + (dir / "folder.md") + ": Is a directory");
  // After the failed write only the directory remains; no temporary file is left behind.
  EXPECT_EQ(list_names(dir.path()), std::vector<std::string>{"folder.md"});
}

TEST_F(fs_ops_test, read_errors_are_clear) {
  const std::string missing = dir / "nope.md";
  auto r = fs_ops::read_file(missing);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to read " + missing + ": No such file or directory");

  r = fs_ops::read_text_file(dir.path());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to read " + dir.path() + ": Is a directory");

  const std::string latin1 = dir / "latin1.md";
  write_bytes(latin1, "caf\xE9");
  r = fs_ops::read_text_file(latin1);
  ASSERT_FALSE(r);
  // Invalid text gets its own code, distinct from system errors.
  EXPECT_EQ(r.err().code, "invalid_utf8");
  EXPECT_EQ(r.err().message, "Failed to read " + latin1 + ": the file is not valid UTF-8 text");
  // read_file returns raw bytes without checking that they are UTF-8.
  EXPECT_EQ(*fs_ops::read_file(latin1), "caf\xE9");  // the bytes are still readable
}

TEST_F(fs_ops_test, binary_contents_survive) {
  std::string bytes;
  // All 256 byte values, including NUL, must survive the write and read.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  ASSERT_TRUE(fs_ops::write_file(dir / "image.png", bytes));
  EXPECT_EQ(*fs_ops::read_file(dir / "image.png"), bytes);
}

TEST_F(fs_ops_test, makes_directories) {
  EXPECT_TRUE(fs_ops::make_directory(dir / "a/b/c", true));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  // Making a directory that already exists succeeds when recursive.
  EXPECT_TRUE(fs_ops::make_directory(dir / "a/b/c", true));  // already there is fine

  // Without recursive, a missing parent fails, and an existing directory fails with "File exists".
  auto r = fs_ops::make_directory(dir / "x/y", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message,
            "Failed to create directory " + (dir / "x/y") + ": No such file or directory");
  r = fs_ops::make_directory(dir / "a", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to create directory " + (dir / "a") + ": File exists");

  write_bytes(dir / "file", "x");
  // Recursive creation still fails when the path or one of its parents is a regular file.
  EXPECT_FALSE(fs_ops::make_directory(dir / "file", true));
  EXPECT_FALSE(fs_ops::make_directory(dir / "file/sub", true));
}

TEST_F(fs_ops_test, reads_directories_reporting_links_as_links) {
  fs::create_directories(dir / "b");
  fs::create_directories(dir / ".scrivlo");
  write_bytes(dir / "Z.md", "z");
  write_bytes(dir / "a.md", "a");
  fs::create_directory_symlink(dir / "b", dir / "linked-dir");
  fs::create_symlink(dir / "gone", dir / "dangling");
  auto entries = fs_ops::read_directory(dir.path());
  ASSERT_TRUE(entries);
  std::vector<std::tuple<std::string, bool, bool, bool>> got;
  for (const auto& e : *entries) got.emplace_back(e.name, e.is_directory, e.is_file, e.is_symlink);
  // Names are sorted by byte order, so "Z.md" comes before "a.md"; links are reported only as
  // links, even one pointing at a directory.
  std::vector<std::tuple<std::string, bool, bool, bool>> expected = {
      {".scrivlo", true, false, false}, {"Z.md", false, true, false},
      {"a.md", false, true, false},     {"b", true, false, false},
      {"dangling", false, false, true}, {"linked-dir", false, false, true}};
  EXPECT_EQ(got, expected);

  auto r = fs_ops::read_directory(dir / "Z.md");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to read directory " + (dir / "Z.md") + ": Not a directory");
}

TEST_F(fs_ops_test, renames_files_and_directories) {
  fs::create_directories(dir / "old/inner");
  write_bytes(dir / "old/inner/n.md", "note");
  ASSERT_TRUE(fs_ops::rename_path(dir / "old", dir / "new"));
  EXPECT_EQ(read_bytes(dir / "new/inner/n.md"), "note");
  ASSERT_TRUE(fs_ops::rename_path(dir / "new/inner/n.md", dir / "new/m.md"));
  EXPECT_EQ(read_bytes(dir / "new/m.md"), "note");

  // A missing source names both paths in the message.
  auto r = fs_ops::rename_path(dir / "absent", dir / "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to rename " + (dir / "absent") + " to " + (dir / "x") +
                                 ": No such file or directory");
}

TEST_F(fs_ops_test, removes_files_and_trees_without_following_links) {
  test::temp_dir outside;
  write_bytes(outside / "keep.md", "keep");
  fs::create_directories(dir / "tree/sub");
  write_bytes(dir / "tree/sub/n.md", "x");
  // A link inside the tree points at a folder outside it.
  fs::create_directory_symlink(outside.path(), dir / "tree/escape");

  // Without recursive, a directory with contents is refused.
  auto r = fs_ops::remove_path(dir / "tree", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to remove " + (dir / "tree") + ": Directory not empty");
  ASSERT_TRUE(fs_ops::remove_path(dir / "tree", true));
  EXPECT_FALSE(fs::exists(dir / "tree"));
  // The outside file survives, so recursive removal deleted the link rather than following it.
  EXPECT_EQ(read_bytes(outside / "keep.md"), "keep");

  write_bytes(dir / "f.md", "x");
  EXPECT_TRUE(fs_ops::remove_path(dir / "f.md", false));
  fs::create_directories(dir / "empty");
  // Without recursive, a file or an empty directory can still be removed.
  EXPECT_TRUE(fs_ops::remove_path(dir / "empty", false));
  // Removing a path that is already gone is an error, even with recursive.
  r = fs_ops::remove_path(dir / "f.md", true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to remove " + (dir / "f.md") + ": No such file or directory");
}

TEST_F(fs_ops_test, exists_and_stat) {
  write_bytes(dir / "n.md", "12345");
  EXPECT_TRUE(fs_ops::exists(dir / "n.md"));
  EXPECT_TRUE(fs_ops::exists(dir.path()));
  EXPECT_FALSE(fs_ops::exists(dir / "missing"));
  // A path that runs through a regular file simply does not exist; no error is returned.
  EXPECT_FALSE(fs_ops::exists(dir / "n.md/below"));

  auto file = fs_ops::stat_path(dir / "n.md");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size, 5u);
  EXPECT_TRUE(file->is_file);
  EXPECT_FALSE(file->is_directory);
  auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  ASSERT_TRUE(file->mtime_ms);
  // The modification time must be within 60 seconds of now.
  EXPECT_NEAR(static_cast<double>(*file->mtime_ms), static_cast<double>(now_ms), 60000.0);
  if (file->birthtime_ms) {
    // A one-millisecond margin allows for rounding between the two times.
    EXPECT_LE(*file->birthtime_ms, *file->mtime_ms + 1);
  }

  auto folder = fs_ops::stat_path(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->is_directory);
  auto r = fs_ops::stat_path(dir / "missing");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to stat " + (dir / "missing") + ": No such file or directory");
}

TEST_F(fs_ops_test, copies_contents_and_mode_over_an_existing_target) {
  write_bytes(dir / "src.sh", "#!/bin/sh\necho hi\n");
  ::chmod((dir / "src.sh").c_str(), 0750);
  // The existing target is longer than the source, so the copy must also truncate it.
  write_bytes(dir / "dst.sh", "old contents that are longer");
  ASSERT_TRUE(fs_ops::copy_file(dir / "src.sh", dir / "dst.sh"));
  EXPECT_EQ(read_bytes(dir / "dst.sh"), "#!/bin/sh\necho hi\n");
  struct stat st;
  ::stat((dir / "dst.sh").c_str(), &st);
  // The source's permission bits are carried over to the target.
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  // Only the two files remain, so the copy leaves no temporary file.
  EXPECT_EQ(list_names(dir.path()), (std::vector<std::string>{"dst.sh", "src.sh"}));

  auto r = fs_ops::copy_file(dir / "none", dir / "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.err().message, "Failed to copy " + (dir / "none") + " to " + (dir / "x") +
                                 ": No such file or directory");
}

}  // namespace
}  // namespace scrivlo::core
