/*
 * Implements the file operations as direct POSIX calls, turning every failure into a result whose
 * message names the path. Reads and copies open with O_NONBLOCK and check with fstat, on the open
 * descriptor, that it is a regular file before reading. Writes and copies go through
 * replace_file_atomically. read_tree builds on read_directory, walking folders depth first and
 * recording a per-folder error instead of failing. Listing and removal use calls that do not
 * follow symbolic links, so links are reported or removed themselves.
 */
#include "fs_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "atomic_write.h"
#include "text_codec.h"
#include "unique_fd.h"

namespace scrivlo::core::fs_ops {

namespace {

std::string failed(std::string_view verb, const std::string& path) {
  return "Failed to " + std::string(verb) + " " + path;
}

std::string failed(std::string_view verb, const std::string& from, const std::string& to) {
  return "Failed to " + std::string(verb) + " " + from + " to " + to;
}

// Sub-millisecond nanoseconds are dropped: 12 s and 345678901 ns give 12345.
std::int64_t to_ms(std::int64_t sec, std::uint32_t nsec) { return sec * 1000 + nsec / 1000000; }

}  // namespace

result<std::string> read_file(const std::string& path, std::uint64_t max_bytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The type is checked
  // afterwards on this same descriptor, so the file checked is the file read.
  unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return errno_error(failed("read", path), errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno_error(failed("read", path), errno);
  if (S_ISDIR(st.st_mode)) return errno_error(failed("read", path), EISDIR);
  if (!S_ISREG(st.st_mode))
    return error{"not_a_file", failed("read", path) + ": not a regular file"};
  // The fstat size gives an early refusal. The message rounds the limit down to whole MB, so 64ull
  // << 20 prints 64.
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
    return error{"too_large", failed("read", path) + ": the file is larger than " +
                                  std::to_string(max_bytes >> 20) + " MB"};
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // Reading goes until read returns 0 rather than stopping at st_size, so a file that changed
    // size is still read to its real end.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error(failed("read", path), errno);
    }
    // The file may grow while it is read.
    if (data.size() + static_cast<size_t>(n) > max_bytes)
      return error{"too_large", failed("read", path) + ": the file is larger than " +
                                    std::to_string(max_bytes >> 20) + " MB"};
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

result<std::string> read_text_file(const std::string& path) {
  auto data = read_file(path, k_max_text_bytes);
  // Only a successful read is checked for UTF-8; a read error passes through unchanged.
  if (data && !is_valid_utf8(*data))
    return error{"invalid_utf8", failed("read", path) + ": the file is not valid UTF-8 text"};
  return data;
}

result<void> write_file(const std::string& path, std::string_view data) {
  // No mode is passed here, whereas copy_file passes the source's permission bits.
  return replace_file_atomically(
      path, [data](int fd) { return write_all(fd, data); }, std::nullopt, failed("write", path));
}

result<void> make_directory(const std::string& path, bool recursive) {
  const std::string message = failed("create directory", path);
  if (!recursive) {
    if (::mkdir(path.c_str(), 0777) != 0) return errno_error(message, errno);
    return {};
  }
  // Every missing ancestor is created; an existing one must be a directory.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos < path.size() && path[pos] != '/') continue;
    std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0777) == 0) continue;
    int err = errno;
    struct stat st;
    // EEXIST alone is not success; the name must be a directory. A file at the last component
    // reports EEXIST, and a file in the middle reports ENOTDIR, as a plain mkdir would.
    if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return errno_error(message, pos == path.size() ? EEXIST : ENOTDIR);
      continue;
    }
    return errno_error(message, err);
  }
  return {};
}

result<std::vector<dir_entry>> read_directory(const std::string& path) {
  const std::string message = failed("read directory", path);
  unique_fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno_error(message, errno);
  // On success, fdopendir takes over the descriptor, so the unique_fd gives it up. On failure, the
  // unique_fd still owns the descriptor and closes it.
  DIR* dir = ::fdopendir(fd.get());
  if (dir == nullptr) return errno_error(message, errno);
  fd.release();  // now owned by dir
  std::vector<dir_entry> entries;
  // A null return from readdir means either the end or an error, which only errno tells apart, so
  // errno is cleared before each call.
  errno = 0;
  while (struct dirent* ent = ::readdir(dir)) {
    std::string_view name = ent->d_name;
    if (name == "." || name == "..") continue;
    dir_entry entry{std::string(name)};
    struct stat st;
    // If fstatat fails, the entry is still listed, with all three flags false.
    if (::fstatat(::dirfd(dir), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.is_directory = S_ISDIR(st.st_mode);
      entry.is_file = S_ISREG(st.st_mode);
      entry.is_symlink = S_ISLNK(st.st_mode);
    }
    entries.push_back(std::move(entry));
    errno = 0;
  }
  int err = errno;
  ::closedir(dir);
  if (err != 0) return errno_error(message, err);
  std::sort(entries.begin(), entries.end(),
            [](const dir_entry& a, const dir_entry& b) { return a.name < b.name; });
  return entries;
}

namespace {

// A link to a folder has is_directory false in read_directory, so it is never descended.
bool descended(const dir_entry& entry, const tree_options& options) {
  if (!entry.is_directory) return false;
  if (options.skip_dot_folders && !entry.name.empty() && entry.name.front() == '.') return false;
  return std::find(options.skip_names.begin(), options.skip_names.end(), entry.name) ==
         options.skip_names.end();
}

std::string join(const std::string& root, const std::string& relative) {
  if (relative.empty()) return root;
  return root + (root.back() == '/' ? "" : "/") + relative;
}

// Appends this folder, then recurses into each child in name order, giving a pre-order list. A
// child that cannot be listed still appears, with error set. Example with max_depth 1: the root
// (depth 0) and its sub-folders (depth 1) are listed, and nothing below them.
void add_folder(const std::string& root, const std::string& relative, int depth,
                result<std::vector<dir_entry>> listed, const tree_options& options,
                std::vector<tree_folder>& out) {
  tree_folder folder{relative, {}, {}};
  if (!listed) {
    folder.error = listed.err().message;
    out.push_back(std::move(folder));
    return;
  }
  folder.entries = std::move(*listed);
  // Child paths are gathered before the folder is moved into out.
  std::vector<std::string> children;
  if (depth < options.max_depth) {
    for (const auto& entry : folder.entries)
      if (descended(entry, options))
        children.push_back(relative.empty() ? entry.name : relative + "/" + entry.name);
  }
  out.push_back(std::move(folder));
  for (const auto& child : children)
    add_folder(root, child, depth + 1, read_directory(join(root, child)), options, out);
}

}  // namespace

result<std::vector<tree_folder>> read_tree(const std::string& root, const tree_options& options) {
  auto listed = read_directory(root);
  if (!listed) return listed.err();
  std::vector<tree_folder> out;
  add_folder(root, "", 0, std::move(listed), options, out);
  return out;
}

result<void> rename_path(const std::string& from, const std::string& to, bool replace) {
  const std::string message = failed("rename", from, to);
  if (replace) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno_error(message, errno);
    return {};
  }
  auto exists_error = [&] {
    return error{"already_exists", message + ": " + to + " already exists"};
  };
  // RENAME_NOREPLACE makes the existence check and the rename one step. EINVAL or ENOSYS means the
  // flag or the call is unsupported and leads to the fallbacks below; any other error is final.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int err = errno;
  if (err == EEXIST) return exists_error();
  if (err != EINVAL && err != ENOSYS) return errno_error(message, err);
  // A file system without the no-replace flag: a hard link refuses an existing name just as
  // atomically (files only); a folder, or a file system without links, is checked just before.
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return errno_error(message, errno);
  if (!S_ISDIR(st.st_mode)) {
    // link fails with EEXIST when to exists. If removing the old name then fails, the new link is
    // removed again, so the file keeps a single name.
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) != 0) {
        err = errno;
        ::unlink(to.c_str());
        return errno_error(message, err);
      }
      return {};
    }
    if (errno == EEXIST) return exists_error();
  }
  // Folders, and files whose link failed for a reason other than EEXIST, are checked with lstat
  // and then renamed.
  if (::lstat(to.c_str(), &st) == 0) return exists_error();
  if (::rename(from.c_str(), to.c_str()) != 0) return errno_error(message, errno);
  return {};
}

result<void> remove_path(const std::string& path, bool recursive) {
  const std::string message = failed("remove", path);
  struct stat st;
  // lstat means a link to a directory is unlinked as a link, never descended.
  if (::lstat(path.c_str(), &st) != 0) return errno_error(message, errno);
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) != 0) return errno_error(message, errno);
    return {};
  }
  if (!recursive) {
    if (::rmdir(path.c_str()) != 0) return errno_error(message, errno);
    return {};
  }
  // remove_all does not follow symbolic links, so a link inside never leads out of the tree.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) return errno_error(message, ec.value());
  return {};
}

bool exists(const std::string& path) {
  struct stat st;
  // stat follows links, so a dangling link reads as not existing.
  return ::stat(path.c_str(), &st) == 0;
}

result<file_status> stat_path(const std::string& path) {
  struct statx stx;
  // Only ENOSYS falls back to stat, which has no birth time, so birthtime_ms stays nullopt on that
  // path.
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) {
    if (errno != ENOSYS) return errno_error(failed("stat", path), errno);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno_error(failed("stat", path), errno);
    return file_status{static_cast<std::uint64_t>(st.st_size), std::nullopt,
                       to_ms(st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec)),
                       S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
  }
  file_status status;
  status.size = stx.stx_size;
  // stx_mask tells which fields the file system filled in; a time it lacks leaves its optional
  // empty.
  if (stx.stx_mask & STATX_BTIME)
    status.birthtime_ms = to_ms(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
  if (stx.stx_mask & STATX_MTIME)
    status.mtime_ms = to_ms(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
  status.is_directory = S_ISDIR(stx.stx_mode);
  status.is_file = S_ISREG(stx.stx_mode);
  return status;
}

result<void> copy_file(const std::string& from, const std::string& to) {
  const std::string message = failed("copy", from, to);
  unique_fd source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!source.valid()) return errno_error(message, errno);
  struct stat st;
  if (::fstat(source.get(), &st) != 0) return errno_error(message, errno);
  if (S_ISDIR(st.st_mode)) return errno_error(message, EISDIR);
  if (!S_ISREG(st.st_mode)) return error{"not_a_file", message + ": not a regular file"};
  auto fill = [&](int out) -> int {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(source.get(), buffer, sizeof buffer);
      if (n == 0) return 0;
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (int err = write_all(out, {buffer, static_cast<size_t>(n)}); err != 0) return err;
    }
  };
  // 07777 keeps the permission bits and drops the file-type bits. fill returns 0 on success or an
  // errno value.
  return replace_file_atomically(to, fill, st.st_mode & 07777, message);
}

}  // namespace scrivlo::core::fs_ops
