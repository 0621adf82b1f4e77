/*
 * Folds raw changes into one net state per path and hands them out as batches grouped by kind. add
 * records whether the path existed when the period began, judged from its first change, and
 * whether it exists now, judged from its latest change. It also records whether any change touched
 * the content. Rescan requests are kept apart, without duplicates. take classifies each path, then
 * clears both stores. Paths come from a std::map, so each kind's list is sorted.
 */
#include "watch_coalescer.h"

#include <algorithm>

namespace scrivlo::core {

// The other kind leaves the switch, and so does any value outside the enum; both give "other".
const char* to_string(change_kind kind) {
  switch (kind) {
    case change_kind::create:
      return "create";
    case change_kind::modify:
      return "modify";
    case change_kind::remove:
      return "remove";
    case change_kind::rescan:
      return "rescan";
    case change_kind::other:
      break;
  }
  return "other";
}

void watch_coalescer::add(const raw_change& change) {
  // Rescans do not touch the per-path state; each path appears at most once, in the order it first
  // arrived.
  if (change.kind == change_kind::rescan) {
    if (std::find(m_rescans.begin(), m_rescans.end(), change.path) == m_rescans.end())
      m_rescans.push_back(change.path);
    return;
  }
  // Only the other kind (attribute changes) leaves the content unchanged; a create or remove
  // counts as a content change.
  const bool content = change.kind != change_kind::other;
  auto it = m_paths.find(change.path);
  if (it == m_paths.end()) {
    // The first change tells whether the path was there when the period began.
    bool before = change.kind != change_kind::create;
    m_paths.emplace(change.path, net{before, change.kind != change_kind::remove, content});
    return;
  }
  // For a remove followed by a create, existed_before is true, exists_now is true and
  // content_changed is true, so the path becomes a modify.
  it->second.exists_now = change.kind != change_kind::remove;
  it->second.content_changed = it->second.content_changed || content;
}

std::vector<change_batch> watch_coalescer::take() {
  change_batch removed{change_kind::remove, {}};
  change_batch created{change_kind::create, {}};
  change_batch modified{change_kind::modify, {}};
  change_batch other{change_kind::other, {}};
  // A path created and then removed has existed_before and exists_now both false; it matches no
  // branch and is dropped.
  for (auto& [path, n] : m_paths) {
    if (!n.existed_before && n.exists_now)
      created.paths.push_back(path);
    else if (n.existed_before && !n.exists_now)
      removed.paths.push_back(path);
    else if (n.existed_before && n.exists_now)
      (n.content_changed ? modified : other).paths.push_back(path);
  }
  m_paths.clear();
  std::vector<change_batch> out;
  // The vector is cleared after the move so it is left in a known empty state.
  if (!m_rescans.empty()) out.push_back({change_kind::rescan, std::move(m_rescans)});
  m_rescans.clear();
  // Kinds with no paths are left out, so take returns an empty vector when everything cancelled
  // out.
  for (auto* batch : {&removed, &created, &modified, &other})
    if (!batch->paths.empty()) out.push_back(std::move(*batch));
  return out;
}

}  // namespace scrivlo::core
