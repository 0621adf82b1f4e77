// The file-system service: plain POSIX calls, absolute paths, errors that name the path and the
// operating system's reason ("Failed to read /x/y.md: No such file or directory").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace scrivlo::core::fs_ops {

// What the entry itself is: a symbolic link is neither a file nor a directory, whatever it
// points at, so nothing that walks a listing is led through one.
struct dir_entry {
  std::string name;
  bool is_directory = false;
  bool is_file = false;
  bool is_symlink = false;
};

struct file_status {
  std::uint64_t size = 0;
  std::optional<std::int64_t> birthtime_ms;  // nullopt when the file system does not record it
  std::optional<std::int64_t> mtime_ms;
  bool is_directory = false;
  bool is_file = false;
};

// Reads never go past these sizes: a note is text a person wrote, an attachment a file the
// page can hold in memory.
constexpr std::uint64_t k_max_text_bytes = 64ull << 20;
constexpr std::uint64_t k_max_file_bytes = 256ull << 20;

// Only regular files are read (a pipe or a device named like a note would block the reader or
// never end); the open never waits.
result<std::string> read_file(const std::string& path, std::uint64_t max_bytes = k_max_file_bytes);
// Fails on bytes that are not UTF-8 rather than handing back mangled text.
result<std::string> read_text_file(const std::string& path);
result<void> write_file(const std::string& path, std::string_view data);
result<void> make_directory(const std::string& path, bool recursive);
// Sorted by name (byte order).
result<std::vector<dir_entry>> read_directory(const std::string& path);

// One folder of a tree listing: its path relative to the root ("" for the root itself), and
// either its entries (sorted by name) or the reason it could not be read.
struct tree_folder {
  std::string path;
  std::vector<dir_entry> entries;
  std::string error;
};

struct tree_options {
  std::vector<std::string> skip_names;  // folders with these names are not descended
  bool skip_dot_folders = false;
  int max_depth = 0;  // folders deeper than this below the root are not listed
};

// Every folder of the tree, depth first, each followed by its sub-folders in name order.
// Links to folders are listed but not descended. Fails only when the root itself cannot be read.
result<std::vector<tree_folder>> read_tree(const std::string& root, const tree_options& options);
// Never replaces an existing `to` unless `replace` is set: a file that appeared there since the
// caller looked is kept and the rename fails with "already exists".
result<void> rename_path(const std::string& from, const std::string& to, bool replace = false);
result<void> remove_path(const std::string& path, bool recursive);
bool exists(const std::string& path);
result<file_status> stat_path(const std::string& path);
result<void> copy_file(const std::string& from, const std::string& to);

}  // namespace scrivlo::core::fs_ops
