// The folders the user handed to the app (picked as a vault, or a file given to it), and the
// check every file and git request passes: the path, with its links resolved, must lie inside
// one of them. A vault that holds a link leading elsewhere can then neither make the app read
// a private file as a note nor replace a file outside the vault.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "result.h"

namespace scrivlo::core {

class folder_grants {
 public:
  // `store`: a file that keeps the granted folders across runs ("" keeps them in memory only).
  explicit folder_grants(std::string store = {});

  // Grants `path` and everything below it. Persisted when `remember` is set.
  void grant(const std::string& path, bool remember = true);

  enum class follow { all, except_last };
  // Fails unless `path` lies inside a granted folder once its links are resolved. With
  // `except_last` a link named by the path is judged where it stands (removing or renaming a
  // link touches the link, not its target). `verb` goes into the message ("read", "write"...).
  result<void> check(const std::string& path, follow mode, std::string_view verb) const;
  // `check` with `follow::all` for many paths, in order: each folder is resolved once, and a
  // file is looked at alone only when it is a link (or refused).
  std::vector<result<void>> check_files(const std::vector<std::string>& paths,
                                        std::string_view verb) const;

 private:
  void save_locked() const;

  std::string m_store;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_folders;  // resolved, without a trailing "/"
};

// `path` with every link resolved; a missing tail is appended as written, so the target of a
// file about to be created can be judged too. "." and ".." are folded first.
std::string resolve_path(const std::string& path, bool follow_last);

}  // namespace scrivlo::core
