/*
 * Keeps the list of granted folders and judges paths against it. resolve_path folds "." and ".."
 * with segments, lets realpath resolve the longest prefix that exists, and appends the missing
 * tail as written. grant stores paths in that resolved form, and check and check_files compare
 * resolved targets with inside_any, which matches only whole path components. m_folders is shared
 * across threads under m_mutex, and grant persists the list through save_locked while still
 * holding the lock.
 */
#include "folder_grants.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "atomic_write.h"

namespace scrivlo::core {

namespace {

// "." and ".." folded without touching the disk; ".." at the root stays at the root.
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  // Each slash-separated piece is taken in turn, with start reaching one past the end so the final
  // piece is read. Empty pieces from "//" or a trailing slash drop out. Example: "/a/./b/../c/"
  // collects a, then b; ".." removes b, then c is added, giving {"a","c"}.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!part.empty() && part != ".") {
      out.push_back(std::move(part));
    }
    start = slash + 1;
  }
  return out;
}

// The match is a prefix match, but only at a component boundary. With folder "/v", both "/v" and
// "/v/n.md" are inside, while "/vault2" is not, because the character after the prefix must be
// '/'.
bool inside(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

bool inside_any(const std::string& path, const std::vector<std::string>& folders) {
  for (const auto& folder : folders)
    if (inside(path, folder)) return true;
  return false;
}

// The absolute path of the first `count` of `parts`: "/" for none.
std::string joined(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "/" + parts[i];
  return out.empty() ? "/" : out;
}

}  // namespace

// Example with follow_last false on "/v/link": "link" is set aside, "/v" is resolved, and "link"
// is reattached unresolved, so the link itself is judged where it stands.
std::string resolve_path(const std::string& path, bool follow_last) {
  auto parts = segments(path);
  std::string last;
  if (!follow_last && !parts.empty()) {
    last = parts.back();
    parts.pop_back();
  }
  // The longest prefix that exists is resolved by the system; the rest cannot hold links.
  size_t existing = parts.size();
  std::string resolved;
  // Tries ever shorter prefixes, from all parts down to none. Example: for "/v/new/file.md" where
  // only /v exists, realpath fails on /v/new/file.md and on /v/new, then succeeds on /v, leaving
  // existing at 1.
  for (;; --existing) {
    std::string prefix;
    for (size_t i = 0; i < existing; ++i) prefix += "/" + parts[i];
    if (prefix.empty()) prefix = "/";
    char buffer[PATH_MAX];
    if (::realpath(prefix.c_str(), buffer) != nullptr) {
      resolved = buffer;
      break;
    }
    // Stops here when even "/" cannot be resolved, so the unsigned existing is never decremented
    // below zero.
    if (existing == 0) {
      resolved = "/";
      break;
    }
  }
  // The separator is skipped when resolved is "/", so no "//" appears.
  for (size_t i = existing; i < parts.size(); ++i)
    resolved += (resolved == "/" ? "" : "/") + parts[i];
  if (!last.empty()) resolved += (resolved == "/" ? "" : "/") + last;
  return resolved;
}

// With exceptions disabled, a missing store, an unreadable one or non-JSON text parses to a
// discarded value. The object then starts with no folders instead of throwing. Only non-empty
// strings starting with '/' are kept, and they are taken as stored, not resolved again.
folder_grants::folder_grants(std::string store) : m_store(std::move(store)) {
  if (m_store.empty()) return;
  std::ifstream in(m_store);
  auto saved = nlohmann::json::parse(in, nullptr, false);
  if (!saved.is_object() || !saved["folders"].is_array()) return;
  for (const auto& folder : saved["folders"])
    if (folder.is_string() && !folder.get_ref<const std::string&>().empty() &&
        folder.get_ref<const std::string&>().front() == '/')
      m_folders.push_back(folder.get<std::string>());
}

// Realpath work is done before the lock is taken. An already granted folder returns before saving,
// so a repeated grant writes nothing.
void folder_grants::grant(const std::string& path, bool remember) {
  if (path.empty() || path.front() != '/') return;
  std::string resolved = resolve_path(path, true);
  std::lock_guard lock(m_mutex);
  for (const auto& folder : m_folders)
    if (folder == resolved) return;
  m_folders.push_back(resolved);
  if (remember) save_locked();
}

void folder_grants::save_locked() const {
  if (m_store.empty()) return;
  const size_t slash = m_store.rfind('/');
  // Each ancestor of the store is created in turn with mode 0700, and a mkdir on one that already
  // exists simply fails. Example: "/h/.cfg/app/g.json" tries /h, /h/.cfg, then /h/.cfg/app.
  if (slash != std::string::npos && slash > 0) {
    std::string dir = m_store.substr(0, slash);
    for (size_t pos = 1; pos <= dir.size(); ++pos)
      if (pos == dir.size() || dir[pos] == '/') ::mkdir(dir.substr(0, pos).c_str(), 0700);
  }
  std::string text = nlohmann::json{{"folders", m_folders}}.dump(2) + "\n";
  // The outcome of the save is discarded; the in-memory grant stays either way.
  [[maybe_unused]] auto saved = replace_file_atomically(
      m_store, [&](int fd) { return write_all(fd, text); }, 0600, "Failed to save folders");
}

// If the resolved target is outside every grant but the path as written (dots folded, links
// untouched) is inside one, a link must lead out, which gives "outside_vault". Otherwise the path
// was never under a grant, which gives "not_granted".
result<void> folder_grants::check(const std::string& path, follow mode,
                                  std::string_view verb) const {
  const std::string target = resolve_path(path, mode == follow::all);
  std::lock_guard lock(m_mutex);
  if (inside_any(target, m_folders)) return {};
  const auto parts = segments(path);
  if (inside_any(joined(parts, parts.size()), m_folders))
    return error{"outside_vault", "Failed to " + std::string(verb) + " " + path +
                                        ": it leads through a link to " + target +
                                        ", outside the vault folder"};
  return error{"not_granted", "Failed to " + std::string(verb) + " " + path +
                                  ": it is not inside a vault folder opened in Scrivlo (choose "
                                  "the folder again)"};
}

// Each distinct parent folder is resolved once through the folders cache, and the file name is
// appended unresolved. When the file itself is not a link, that is the same target check would
// compute, so it is tested directly. Links, and paths that fail the test, fall back to check,
// which also writes the error message.
std::vector<result<void>> folder_grants::check_files(const std::vector<std::string>& paths,
                                                     std::string_view verb) const {
  std::vector<result<void>> out;
  out.reserve(paths.size());
  std::unordered_map<std::string, std::string> folders;  // as written -> links resolved
  for (const auto& path : paths) {
    const auto parts = segments(path);
    // A path with no segments, such as "/", has no parent to cache.
    if (parts.empty()) {
      out.push_back(check(path, follow::all, verb));
      continue;
    }
    const std::string& name = parts.back();
    const std::string parent = joined(parts, parts.size() - 1);
    auto folder = folders.find(parent);
    if (folder == folders.end()) folder = folders.emplace(parent, resolve_path(parent, true)).first;
    const std::string target = folder->second + (folder->second == "/" ? "" : "/") + name;
    struct stat st;
    // lstat does not follow the last component. A missing file is not a link and is judged by
    // where it would be created.
    const bool link = ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    bool granted = false;
    if (!link) {
      std::lock_guard lock(m_mutex);
      granted = inside_any(target, m_folders);
    }
    if (granted)
      out.emplace_back();
    else
      out.push_back(check(path, follow::all, verb));
  }
  return out;
}

}  // namespace scrivlo::core
