// Linux watch backend: one inotify instance per watch, one inotify watch per folder.
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <unordered_map>

#include "unique_fd.h"
#include "watch_backend.h"

namespace scrivlo::core {

namespace {

// The mask covers content writes, attribute changes, entries created, deleted or moved, and the
// watched folder itself being deleted or moved. IN_EXCL_UNLINK stops events for files that have
// already been unlinked.
constexpr std::uint32_t k_mask = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                 IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;

// Matches at a separator boundary only, so "/a/bc" is not treated as lying under "/a/b".
bool has_prefix(const std::string& path, const std::string& dir) {
  return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                         path[dir.size()] == '/');
}

// Maps each inotify watch descriptor to its folder path. It keeps the root's descriptor so that
// events about the root can be recognised and the root is never dropped during cleanup. The
// eventfd exists only to wake a blocked poll.
class inotify_backend final : public watch_backend {
 public:
  inotify_backend(std::string root, bool recursive, unique_fd inotify, unique_fd wake)
      : m_root(std::move(root)),
        m_recursive(recursive),
        m_fd(std::move(inotify)),
        m_wake(std::move(wake)) {}

  // The root is watched first. For a recursive watch on a folder, every existing subfolder is then
  // watched without being reported as a change. ENOSPC from inotify_add_watch means the per-user
  // watch limit was reached.
  result<void> start() {
    int wd = inotify_add_watch(m_fd.get(), m_root.c_str(), k_mask);
    if (wd < 0) {
      if (errno == ENOSPC)
        return error{"io", "Failed to watch " + m_root +
                               ": too many watched folders (raise fs.inotify.max_user_watches)"};
      return errno_error("Failed to watch " + m_root, errno);
    }
    m_root_wd = wd;
    m_paths[wd] = m_root;
    struct stat st;
    if (m_recursive && ::stat(m_root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::vector<raw_change> ignored;
      add_children(m_root, false, ignored);
    }
    return {};
  }

  void read_changes(int timeout_ms, std::vector<raw_change>& out) override {
    pollfd fds[2] = {{m_fd.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
    // On a timeout or a poll error such as EINTR, nothing is appended; the caller's loop simply
    // calls again.
    int ready = ::poll(fds, 2, timeout_ms);
    if (ready <= 0) return;
    if (fds[1].revents & POLLIN) {
      // Reading the eventfd resets its counter, so the next poll blocks again instead of returning
      // at once.
      std::uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(m_wake.get(), &count, sizeof count);
    }
    if (fds[0].revents & POLLIN) read_all(out);
  }

  void wake() override {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake.get(), &one, sizeof one);
  }

 private:
  // Reads until read returns 0 or fails; the descriptor is non-blocking, so it fails with EAGAIN
  // once the queue is empty. Each event takes its header plus len bytes of padded name, which is
  // how p steps to the next one.
  void read_all(std::vector<raw_change>& out) {
    alignas(inotify_event) char buffer[64 * 1024];
    std::vector<std::string> moved_dirs;
    for (;;) {
      ssize_t n = ::read(m_fd.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        handle(*ev, out, moved_dirs);
        p += sizeof(inotify_event) + ev->len;
      }
    }
    // A folder moved out of the tree keeps its inotify watches; drop them. Folders moved within
    // the tree were re-registered under their new path by the matching IN_MOVED_TO.
    for (const auto& dir : moved_dirs) {
      for (auto it = m_paths.begin(); it != m_paths.end();) {
        // This removes the moved folder's own watch and every watch below it. The root's watch is
        // kept even when its path matches.
        if (has_prefix(it->second, dir) && it->first != m_root_wd) {
          inotify_rm_watch(m_fd.get(), it->first);
          it = m_paths.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  void handle(const inotify_event& ev, std::vector<raw_change>& out,
              std::vector<std::string>& moved_dirs) {
    // An overflow event carries no valid descriptor, so it is handled before the m_paths lookup.
    if (ev.mask & IN_Q_OVERFLOW) {
      out.push_back({change_kind::rescan, m_root});
      // Folders made while events were lost have no watch yet.
      if (m_recursive) {
        std::vector<raw_change> ignored;
        add_children(m_root, false, ignored);
      }
      return;
    }
    auto it = m_paths.find(ev.wd);
    // Events for descriptors that are no longer in m_paths are ignored.
    if (it == m_paths.end()) return;
    // IN_IGNORED means the kernel has removed the watch, because the folder was deleted or
    // inotify_rm_watch was called, so the descriptor is forgotten.
    if (ev.mask & IN_IGNORED) {
      m_paths.erase(it);
      return;
    }
    const bool is_root = ev.wd == m_root_wd;
    if (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      // Only the root matters here: a subfolder's removal is reported by its parent.
      if (is_root) {
        out.push_back({change_kind::remove, m_root});
        if (ev.mask & IN_MOVE_SELF) {
          // Once the root has moved, none of the stored paths are correct any more, so every watch
          // is removed. Their later IN_IGNORED events erase the map entries.
          for (const auto& [wd, path] : m_paths) inotify_rm_watch(m_fd.get(), wd);
        }
      }
      return;
    }
    // len is 0 when the event concerns the watched object itself, for example a modify on a
    // single-file root. In that case the stored path is reported.
    std::string path = ev.len > 0 ? it->second + "/" + ev.name : it->second;
    const bool is_dir = ev.mask & IN_ISDIR;
    if (ev.mask & (IN_CREATE | IN_MOVED_TO)) {
      out.push_back({change_kind::create, path});
      // A new folder is watched and its contents are reported, because entries may have appeared
      // before its watch existed.
      if (is_dir && m_recursive) add_tree(path, out);
    } else if (ev.mask & (IN_DELETE | IN_MOVED_FROM)) {
      out.push_back({change_kind::remove, path});
      // Moved-away folders are collected here and their watches are pruned only after the whole
      // read, once any matching IN_MOVED_TO has re-registered them.
      if (is_dir && (ev.mask & IN_MOVED_FROM)) moved_dirs.push_back(path);
    } else if (ev.mask & IN_MODIFY) {
      out.push_back({change_kind::modify, path});
    } else if (ev.mask & IN_ATTRIB) {
      out.push_back({change_kind::other, path});
    }
  }

  // A folder that appeared: watch it and report what is already inside (files can land in it
  // before its watch exists).
  void add_tree(const std::string& dir, std::vector<raw_change>& out) {
    // IN_ONLYDIR skips a path that has been replaced by a file in the meantime, and IN_DONT_FOLLOW
    // skips a symlink. If the watch cannot be added, the folder is silently left unwatched.
    int wd = inotify_add_watch(m_fd.get(), dir.c_str(), k_mask | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd < 0) return;
    // For a folder moved within the tree, inotify returns the inode's existing descriptor. This
    // assignment therefore replaces its old path with the new one, so the pruning in read_all no
    // longer matches it.
    m_paths[wd] = dir;
    add_children(dir, true, out);
  }

  // Lists a folder, reports its entries when report is set, and collects its subfolders. The
  // handle is closed before recursing, so only one directory stream is open at a time.
  void add_children(const std::string& dir, bool report, std::vector<raw_change>& out) {
    DIR* handle = ::opendir(dir.c_str());
    if (handle == nullptr) return;
    std::vector<std::string> subdirs;
    while (struct dirent* ent = ::readdir(handle)) {
      std::string_view name = ent->d_name;
      if (name == "." || name == "..") continue;
      std::string path = dir + "/" + std::string(name);
      if (report) out.push_back({change_kind::create, path});
      bool is_dir = ent->d_type == DT_DIR;
      // Some filesystems do not fill in d_type. lstat is used then, so a symlink to a folder is
      // not treated as a folder.
      if (ent->d_type == DT_UNKNOWN) {
        struct stat st;
        is_dir = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (is_dir) subdirs.push_back(std::move(path));
    }
    ::closedir(handle);
    for (const auto& sub : subdirs) {
      int wd = inotify_add_watch(m_fd.get(), sub.c_str(), k_mask | IN_ONLYDIR | IN_DONT_FOLLOW);
      if (wd < 0) continue;
      m_paths[wd] = sub;
      add_children(sub, report, out);
    }
  }

  std::string m_root;
  bool m_recursive;
  unique_fd m_fd;
  unique_fd m_wake;
  int m_root_wd = -1;
  std::unordered_map<int, std::string> m_paths;
};

}  // namespace

// Both descriptors are opened non-blocking and close-on-exec; read_all depends on the non-blocking
// inotify descriptor to stop reading. If start fails, its error is returned and the backend is
// destroyed.
result<std::unique_ptr<watch_backend>> make_watch_backend(const std::string& path, bool recursive) {
  unique_fd fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd.valid()) return errno_error("Failed to watch " + path, errno);
  unique_fd wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!wake.valid()) return errno_error("Failed to watch " + path, errno);
  auto backend = std::make_unique<inotify_backend>(path, recursive, std::move(fd), std::move(wake));
  if (auto started = backend->start(); !started) return started.err();
  return std::unique_ptr<watch_backend>(std::move(backend));
}

}  // namespace scrivlo::core
