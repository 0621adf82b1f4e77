/*
 * Replaces a file through a hidden, uniquely named temporary in the same folder. write_target
 * first resolves a symbolic link to its real path. The temporary is then opened exclusively under
 * a random suffix, given the old mode and owner, filled by the caller, flushed, closed and renamed
 * over the target, and the folder is flushed last. write_all writes a buffer in full, across short
 * writes and EINTR.
 */
#include "atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "unique_fd.h"

namespace scrivlo::core {

namespace {

std::string random_suffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static constexpr char k_digits[] = "0123456789abcdef";
  std::string out;
  auto n = rng();
  // The suffix is 12 hex digits taken from the low 48 bits of one draw from a per-thread
  // generator.
  for (int i = 0; i < 12; ++i, n >>= 4) out += k_digits[n & 15];
  return out;
}

// A symbolic link is followed so that the link itself survives the write.
std::string write_target(const std::string& target) {
  struct stat st;
  if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  char resolved[PATH_MAX];
  // A link that realpath cannot resolve comes back unchanged, so the rename then replaces the link
  // itself.
  if (realpath(target.c_str(), resolved) != nullptr) return resolved;
  return target;
}

}  // namespace

int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

result<void> replace_file_atomically(const std::string& target,
                                     const std::function<int(int fd)>& fill,
                                     std::optional<mode_t> mode, std::string_view failure_prefix) {
  const std::string real = write_target(target);
  const size_t slash = real.rfind('/');
  // "/home/a/n.md" splits into "/home/a" and "n.md"; in "/n.md" the slash is at 0, so dir is "/".
  const std::string dir = slash == 0 ? "/" : real.substr(0, slash);
  const std::string base = real.substr(slash + 1);

  struct stat existing;
  const bool exists = ::stat(real.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return errno_error(failure_prefix, EISDIR);
  // Without a mode, a new file keeps 0666 less the umask, and no fchmod runs.
  if (!mode && exists) mode = existing.st_mode & 07777;

  // Keep the temporary name within NAME_MAX even for very long file names.
  std::string stem = ".";
  // A dot, at most 120 name bytes, the fixed marker and 12 digits come to at most 142 bytes.
  stem.append(base, 0, 120).append(".scrivlo-");
  std::string temp;
  unique_fd fd;
  // O_EXCL never opens an existing file; only a name clash (EEXIST) is retried, up to 8 times.
  for (int attempt = 0; attempt < 8 && !fd.valid(); ++attempt) {
    temp = (dir == "/" ? "" : dir) + "/" + stem + random_suffix();
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) return errno_error(failure_prefix, errno);
  }
  if (!fd.valid()) return errno_error(failure_prefix, EEXIST);

  auto fail = [&](int err) {
    fd.reset();
    ::unlink(temp.c_str());
    return errno_error(failure_prefix, err);
  };
  if (mode && ::fchmod(fd.get(), *mode) != 0) return fail(errno);
  if (exists) {
    // Only root can give the file back to another owner; elsewhere this is a no-op.
    [[maybe_unused]] int ignored = ::fchown(fd.get(), existing.st_uid, existing.st_gid);
  }
  if (int err = fill(fd.get()); err != 0) return fail(err);
  // The data reaches the disk before the rename, so the target name never points at unflushed
  // bytes.
  if (::fsync(fd.get()) != 0) return fail(errno);
  // release hands the descriptor to close, so fail's reset does not close it a second time.
  if (::close(fd.release()) != 0) return fail(errno);
  if (::rename(temp.c_str(), real.c_str()) != 0) return fail(errno);

  // Make the rename itself durable.
  unique_fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: a failed folder open or fsync still returns success.
  if (dir_fd.valid()) ::fsync(dir_fd.get());
  return {};
}

}  // namespace scrivlo::core
