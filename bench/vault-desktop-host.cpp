// The desktop host's side of opening a vault, without the window: a plain native loop that
// reads and decodes every note file (the baseline of bench/vault-desktop.sh), then the batched
// read service through the dispatcher, and each of its steps alone.
//   vault-desktop-host <vault folder> [--batch N] [--baseline-only | --served-only]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/dispatcher.h"
#include "core/folder_grants.h"
#include "core/fs_ops.h"
#include "core/text_codec.h"

namespace core = scrivlo::core;
using nlohmann::json;
using bench_clock = std::chrono::steady_clock;

namespace {

// Collects regular .md files under dir, depth first and in sorted name order per folder, so every
// run sees the same order; names starting with a dot are skipped, lstat keeps symbolic links out,
// and an unreadable folder adds nothing.
void walk(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (auto* ent = ::readdir(d)) names.emplace_back(ent->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    if (name.empty() || name.front() == '.') continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      walk(path, out);
    else if (S_ISREG(st.st_mode) && name.size() > 3 && name.ends_with(".md"))
      out.push_back(path);
  }
}

// UTF-8 to UTF-16, as a page string holds it; false on a malformed sequence.
bool decode(const std::string& bytes, std::u16string& out) {
  out.clear();
  // UTF-8 never yields more UTF-16 units than it has bytes, so this reserve is enough.
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The sequence length comes from the lead byte: 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4; a stray continuation byte or any higher lead gives 0, and decoding fails.
    size_t len = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    // Keeps the lead byte's payload bits, with a mask of 0x1f, 0x0f or 0x07 for lengths 2, 3 and
    // 4; for C3 A9, cp starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
    // Above U+FFFF a surrogate pair is written: U+1F600 minus 0x10000 is 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return true;
}

// CPU time of the whole process, all threads included, so work done on the worker thread during
// the served run counts too.
double cpu_ms() {
  timespec t;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best wall and best CPU time of `runs` runs (CPU time is steadier on a busy machine).
struct timing {
  // Starts huge so that the first run always replaces it; the wall and CPU minimums are kept apart
  // and may come from different runs.
  double wall = 1e300;
  double cpu = 1e300;
};

template <class F>
timing best_of(int runs, F&& fn) {
  timing best;
  for (int i = 0; i < runs; ++i) {
    auto start = bench_clock::now();
    const double cpu = cpu_ms();
    fn();
    best.cpu = std::min(best.cpu, cpu_ms() - cpu);
    best.wall = std::min(
        best.wall, std::chrono::duration<double, std::milli>(bench_clock::now() - start).count());
  }
  return best;
}

void line(const char* label, timing t) {
  std::printf("  %-40s %8.1f ms (CPU %.1f ms)\n", label, t.wall, t.cpu);
}

// Runs every closure at once, on the calling thread: the replies come from the worker.
class inline_platform final : public core::platform {
 public:
  // post runs the closure at once, so each reply runs on whichever thread finished the method; the
  // folder picker answers with no folder, and the secret calls report success with nothing stored.
  void post(std::function<void()> fn) override { fn(); }
  void emit_event(const std::string&, const json&) override {}
  void pick_folder(const std::string&,
                   std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
  void secret_set(const std::string&, const std::string&,
                  std::function<void(core::result<void>)> done) override {
    done({});
  }
  void secret_get(const std::string&,
                  std::function<void(core::result<std::optional<std::string>>)> done) override {
    done(std::optional<std::string>{});
  }
  void secret_delete(const std::string&, std::function<void(core::result<void>)> done) override {
    done({});
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: vault-desktop-host <vault folder> [--batch N] [--baseline-only | --served-only]\n");
    return 2;
  }
  std::string root = core::resolve_path(argv[1], true);
  size_t batch = 200;
  bool baseline_only = false;
  bool served_only = false;
  for (int i = 2; i < argc; ++i) {
    // --batch takes the next argument as its value; the other two flags stand alone.
    if (std::strcmp(argv[i], "--batch") == 0 && i + 1 < argc) batch = std::stoul(argv[++i]);
    if (std::strcmp(argv[i], "--baseline-only") == 0) baseline_only = true;
    if (std::strcmp(argv[i], "--served-only") == 0) served_only = true;
  }
  std::vector<std::string> paths;
  walk(root, paths);

  size_t bytes = 0;
  std::u16string text;
  auto native = [&] {
    bytes = 0;
    for (const auto& path : paths) {
      // A file counts toward bytes only if it reads (up to 1 GiB) and decodes; text is reused from
      // file to file.
      auto data = core::fs_ops::read_file(path, 1ull << 30);
      if (data && decode(*data, text)) bytes += data->size();
    }
  };
  // One untimed run comes first, so the three timed runs read from the page cache.
  native();  // warms the page cache
  const timing native_time = best_of(3, native);
  // Machine-readable for bench/vault-desktop.mjs.
  std::printf("native-loop-ms %.1f cpu-ms %.1f files %zu bytes %zu\n", native_time.wall,
              native_time.cpu, paths.size(), bytes);
  if (baseline_only) return 0;

  core::folder_grants grants;
  // The vault root is granted without being remembered, as in the served run below.
  grants.grant(root, false);
  if (!served_only) {
    line("grant check, file by file", best_of(3, [&] {
           for (const auto& path : paths)
             (void)grants.check(path, core::folder_grants::follow::all, "read");
         }));
    line("grant check, a batch at a time", best_of(3, [&] {
           // Copying each slice into some is timed along with the check.
           for (size_t start = 0; start < paths.size(); start += batch) {
             std::vector<std::string> some(paths.begin() + start,
                                           paths.begin() + std::min(paths.size(), start + batch));
             (void)grants.check_files(some, "read");
           }
         }));
    line("read + UTF-8 check", best_of(3, [&] {
           for (const auto& path : paths) (void)core::fs_ops::read_text_file(path);
         }));
    std::vector<std::string> texts;
    // Texts are read once, outside the timings, and the reply-building steps below reuse them.
    for (const auto& path : paths) texts.push_back(core::fs_ops::read_text_file(path).value());
    line("reply as a json tree, dumped", best_of(3, [&] {
           for (size_t start = 0; start < paths.size(); start += batch) {
             json list = json::array();
             for (size_t i = start; i < std::min(paths.size(), start + batch); ++i)
               list.push_back({{"path", paths[i]}, {"text", texts[i]}});
             (void)json{{"id", 1}, {"ok", std::move(list)}}.dump(-1, ' ', true,
                                                                 json::error_handler_t::replace);
           }
         }));
    // Times only the string escaping, one note at a time, reusing a single output buffer.
    line("reply written as text", best_of(3, [&] {
           std::string out;
           for (const auto& text : texts) {
             out.clear();
             (void)core::append_json_string(out, text);
           }
         }));
  }
  inline_platform host;
  // With the inline platform, replies arrive on the worker thread, so the main thread waits on a
  // condition variable below.
  core::dispatcher dispatcher(host);
  dispatcher.grant(root, false);
  std::vector<std::string> requests;
  // One fs.readTextFiles request per batch, with the batch's first index as its id: 450 paths at
  // batch 200 give ids 0, 200 and 400, holding 200, 200 and 50 paths.
  for (size_t start = 0; start < paths.size(); start += batch) {
    json list(std::vector<std::string>(paths.begin() + start,
                                       paths.begin() + std::min(paths.size(), start + batch)));
    requests.push_back(
        json{{"id", start}, {"method", "fs.readTextFiles"}, {"params", {{"paths", list}}}}.dump());
  }
  size_t reply_bytes = 0;
  const timing served = best_of(3, [&] {
    // A fresh lock, condition and counter for each run; reply_bytes is reset so the printed size
    // covers one run.
    std::mutex mutex;
    std::condition_variable all_in;
    size_t answered = 0;
    reply_bytes = 0;
    for (const auto& request : requests)
      dispatcher.dispatch(request, [&](std::string reply) {
        std::lock_guard lock(mutex);
        reply_bytes += reply.size();
        // The last reply to arrive wakes the waiting thread.
        if (++answered == requests.size()) all_in.notify_one();
      });
    std::unique_lock lock(mutex);
    // The predicate also covers replies that all came in before the wait began, and an empty
    // vault, where 0 equals 0 at once.
    all_in.wait(lock, [&] { return answered == requests.size(); });
  });
  char label[80];
  std::snprintf(label, sizeof label, "fs.readTextFiles, %zu a call (%zu calls)", batch,
                requests.size());
  line(label, served);
  // MB here means 1048576 bytes.
  std::printf("  replies: %.1f MB\n", reply_bytes / 1048576.0);
  return 0;
}
