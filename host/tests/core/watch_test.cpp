/*
 * Checks watch_coalescer's folding of raw changes into net changes per path, then watch_service
 * against real folders. The fixture's callback appends each delivered batch, with its arrival
 * time, under a mutex and wakes collect. collect waits for a first arrival, sleeps a settle period
 * so later batches can come in, then drains everything grouped by kind with sorted paths. Tests
 * therefore choose quiet periods shorter than the settle time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/fs_ops.h"
#include "core/watch_coalescer.h"
#include "core/watch_service.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// kind -> paths, as the page would see them after one quiet period.
using report = std::map<std::string, std::vector<std::string>>;

// Adds all changes to one coalescer and takes once; if two batches shared a kind, only the last
// one's paths would be kept.
report fold(const std::vector<raw_change>& changes) {
  watch_coalescer c;
  for (const auto& change : changes) c.add(change);
  report out;
  for (auto& batch : c.take()) out[to_string(batch.kind)] = batch.paths;
  return out;
}

TEST(watch_coalescer, folds_each_path_to_its_net_change) {
  using k = change_kind;
  struct fold_case {
    std::vector<raw_change> changes;
    report expected;
  };
  // Net results: create then modify stays create; create through remove vanishes; remove then
  // create becomes modify; modify then remove becomes remove; other alone stays other but yields
  // to modify. The last case also shows paths sorted within a kind, since b was added before a.
  const fold_case cases[] = {
      {{{k::create, "/v/a"}, {k::modify, "/v/a"}, {k::modify, "/v/a"}}, {{"create", {"/v/a"}}}},
      {{{k::create, "/v/tmp"}, {k::modify, "/v/tmp"}, {k::remove, "/v/tmp"}}, {}},
      {{{k::remove, "/v/a"}, {k::create, "/v/a"}}, {{"modify", {"/v/a"}}}},
      {{{k::modify, "/v/a"}, {k::remove, "/v/a"}}, {{"remove", {"/v/a"}}}},
      {{{k::other, "/v/a"}}, {{"other", {"/v/a"}}}},
      {{{k::other, "/v/a"}, {k::modify, "/v/a"}}, {{"modify", {"/v/a"}}}},
      {{{k::remove, "/v/old"}, {k::create, "/v/new"}, {k::modify, "/v/b"}, {k::modify, "/v/a"}},
       {{"remove", {"/v/old"}}, {"create", {"/v/new"}}, {"modify", {"/v/a", "/v/b"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(fold(c.changes), c.expected);
}

// Collects what a watch reports, with the time each batch arrived.
class watch_test : public ::testing::Test {
 protected:
  struct arrival {
    clock::time_point at;
    std::int64_t id;
    change_batch batch;
  };

  // Called with the watch id and its batches; the lock guards m_arrivals against collect.
  watch_service service{[this](std::int64_t id, std::vector<change_batch> batches) {
    std::lock_guard lock(m_mutex);
    for (auto& b : batches) m_arrivals.push_back({clock::now(), id, std::move(b)});
    m_cv.notify_all();
  }};
  test::temp_dir dir;

  // Returns -1 after a recorded failure so the test can go on to its expectations.
  std::int64_t start(int delay_ms = 100, bool recursive = true) {
    auto id = service.watch(dir.path(), recursive, delay_ms);
    EXPECT_TRUE(id) << id.err().message;
    return id ? *id : -1;
  }

  // Waits until some batch arrived and then one more quiet period; returns kind -> paths.
  report collect(std::chrono::milliseconds settle = 400ms, std::chrono::milliseconds first = 5s) {
    // Waits at most `first` for any arrival and continues on timeout. The lock is released during
    // the settle sleep so the callback can add more.
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, first, [this] { return !m_arrivals.empty(); });
    lock.unlock();
    std::this_thread::sleep_for(settle);
    lock.lock();
    report out;
    for (auto& a : m_arrivals)
      for (auto& p : a.batch.paths) out[to_string(a.batch.kind)].push_back(p);
    for (auto& [kind, paths] : out) std::sort(paths.begin(), paths.end());
    // Keeps the raw arrivals with their times in `arrivals` for timing checks. The clear leaves
    // the moved-from vector in a known empty state.
    arrivals = std::move(m_arrivals);
    m_arrivals.clear();
    return out;
  }

  std::vector<arrival> arrivals;

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<arrival> m_arrivals;
};

TEST_F(watch_test, reports_each_kind_of_change) {
  fs::create_directories(dir / "notes");
  test::write_bytes(dir / "notes/old.md", "old");
  test::write_bytes(dir / "notes/keep.md", "keep");
  test::write_bytes(dir / "gone.md", "gone");
  start();

  test::write_bytes(dir / "notes/new.md", "new");
  EXPECT_EQ(collect(), (report{{"create", {dir / "notes/new.md"}}}));

  std::ofstream(dir / "notes/keep.md", std::ios::app) << "more";
  EXPECT_EQ(collect(), (report{{"modify", {dir / "notes/keep.md"}}}));

  fs::remove(dir / "gone.md");
  EXPECT_EQ(collect(), (report{{"remove", {dir / "gone.md"}}}));

  fs::rename(dir / "notes/old.md", dir / "notes/renamed.md");
  // A rename is reported as a remove of the old name and a create of the new one.
  EXPECT_EQ(collect(),
            (report{{"remove", {dir / "notes/old.md"}}, {"create", {dir / "notes/renamed.md"}}}));
}

TEST_F(watch_test, follows_new_and_moved_subfolders) {
  fs::create_directories(dir / "inbox");
  start();
  fs::create_directories(dir / "projects/2024");
  test::write_bytes(dir / "projects/2024/plan.md", "plan");
  // Folders created after the watch started are reported along with the file inside them.
  EXPECT_EQ(collect(),
            (report{{"create",
                     {dir / "projects", dir / "projects/2024", dir / "projects/2024/plan.md"}}}));

  // A file written later inside the new folder is seen through its own watch.
  test::write_bytes(dir / "projects/2024/later.md", "later");
  EXPECT_EQ(collect(), (report{{"create", {dir / "projects/2024/later.md"}}}));

  fs::rename(dir / "projects", dir / "inbox/projects");
  // Drains the events of the move, which are not checked. The following modify then shows the
  // subtree is still watched under its new path.
  collect();
  std::ofstream(dir / "inbox/projects/2024/plan.md", std::ios::app) << "!";
  EXPECT_EQ(collect(), (report{{"modify", {dir / "inbox/projects/2024/plan.md"}}}));
}

TEST_F(watch_test, atomic_writes_show_no_temporary_file) {
  test::write_bytes(dir / "note.md", "v1");
  start();
  // The temporary file is created and removed within one quiet period, so it folds away entirely.
  ASSERT_TRUE(fs_ops::write_file(dir / "note.md", "v2"));
  // The rename over the target is what inotify sees; the temporary file comes and goes.
  EXPECT_EQ(collect(), (report{{"create", {dir / "note.md"}}}));
}

TEST_F(watch_test, waits_for_quiet_and_coalesces) {
  // With a 500 ms quiet period, six writes 50 ms apart keep restarting the wait. One batch arrives
  // no earlier than 500 ms after the last write, and the first write's create absorbs the
  // modifies.
  start(500);
  clock::time_point last_change;
  for (int i = 0; i < 6; ++i) {
    last_change = clock::now();
    std::ofstream(dir / "busy.md", std::ios::app) << i;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(collect(800ms), (report{{"create", {dir / "busy.md"}}}));
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_GE(arrivals[0].at, last_change + 500ms);
}

TEST_F(watch_test, survives_the_watched_folder_being_deleted) {
  fs::create_directories(dir / "vault/sub");
  test::write_bytes(dir / "vault/sub/n.md", "n");
  auto id = service.watch(dir / "vault", true, 100);
  ASSERT_TRUE(id);
  fs::remove_all(dir / "vault");
  // Deleting the watched root reports removal of the root and of everything under it. Unwatching
  // the id afterwards still succeeds.
  EXPECT_EQ(collect(),
            (report{{"remove", {dir / "vault", dir / "vault/sub", dir / "vault/sub/n.md"}}}));
  EXPECT_TRUE(service.unwatch(*id));
}

TEST_F(watch_test, stops_reporting_after_unwatch) {
  auto id = start();
  EXPECT_TRUE(service.unwatch(id));
  test::write_bytes(dir / "after.md", "x");
  // No settle and at most 600 ms of waiting; the write after unwatch must produce nothing.
  EXPECT_EQ(collect(0ms, 600ms), report{});
}

TEST_F(watch_test, fails_clearly_on_a_missing_folder) {
  auto id = service.watch(dir / "absent", true, 100);
  ASSERT_FALSE(id);
  // The message pairs the path with the system's error text.
  EXPECT_EQ(id.err().message,
            "Failed to watch " + (dir / "absent") + ": No such file or directory");
}

TEST_F(watch_test, non_recursive_watch_ignores_subfolders) {
  fs::create_directories(dir / "sub");
  start(100, false);
  // The write inside sub is not reported, because a non-recursive watch covers only the top
  // folder.
  test::write_bytes(dir / "sub/deep.md", "x");
  test::write_bytes(dir / "top.md", "x");
  EXPECT_EQ(collect(), (report{{"create", {dir / "top.md"}}}));
}

}  // namespace
}  // namespace scrivlo::core
