// Shared helpers for the core tests: a temporary folder and a platform that runs posted work
// when the test pumps it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform.h"

namespace scrivlo::test {

// Creates a unique folder under the system temp directory with mkdtemp and removes it with its
// contents on destruction; copying is deleted so only one object removes the folder.
class temp_dir {
 public:
  temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "scrivlo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~temp_dir() {
    std::error_code ec;
    // Restores owner permissions first so a test that locked the folder down cannot block
    // remove_all; errors go to ec so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return m_path; }
  // Only joins with a slash, so dir / "a/b" yields a nested path whether or not it exists.
  std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

 private:
  std::string m_path;
};

inline void write_bytes(const std::string& path, std::string_view data) {
  // The temporary stream flushes and closes at the end of the statement; a failure to open is not
  // reported.
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::vector<std::string> list_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // Sorted so comparisons do not depend on directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

// Stands in for the GTK layer: posted closures queue up and run on the test's thread when it
// pumps, which is how replies reach the UI thread in the real host.
class fake_platform : public core::platform {
 public:
  struct event {
    std::string name;
    nlohmann::json payload;
  };

  // Callable from any thread; the closure only runs when the test thread calls pump_until.
  void post(std::function<void()> fn) override {
    {
      std::lock_guard lock(m_mutex);
      m_queue.push_back(std::move(fn));
    }
    // Notifies after releasing the lock so a waiting pump_until can take it at once.
    m_cv.notify_all();
  }

  void emit_event(const std::string& name, const nlohmann::json& payload) override {
    emitted.push_back({name, payload});
  }

  void pick_folder(const std::string& title,
                   std::function<void(std::optional<std::string>)> done) override {
    picker_titles.push_back(title);
    // Answers at once with picker_answer, so leaving it empty plays a cancelled picker.
    done(picker_answer);
  }

  void secret_set(const std::string& name, const std::string& value,
                  std::function<void(core::result<void>)> done) override {
    // With keyring_locked set, get and set fail with a keyring error while delete still succeeds.
    if (keyring_locked) return done(core::error{"keyring", "The keyring is locked"});
    secrets[name] = value;
    done({});
  }
  void secret_get(const std::string& name,
                  std::function<void(core::result<std::optional<std::string>>)> done) override {
    if (keyring_locked) return done(core::error{"keyring", "The keyring is locked"});
    auto it = secrets.find(name);
    // A missing name is a success holding an empty optional, not an error.
    done(it == secrets.end() ? std::optional<std::string>() : std::optional(it->second));
  }
  void secret_delete(const std::string& name,
                     std::function<void(core::result<void>)> done) override {
    secrets.erase(name);
    done({});
  }

  void page_event(const std::string& name, const nlohmann::json& payload) override {
    page_events.push_back({name, payload});
  }

  // Runs posted closures until pred() holds or the time is up.
  bool pump_until(const std::function<bool()>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
      std::function<void()> fn;
      {
        std::unique_lock lock(m_mutex);
        // On timeout it returns one last check of pred, so a condition that became true without
        // queued work still counts.
        if (!m_cv.wait_until(lock, deadline, [this] { return !m_queue.empty(); })) return pred();
        fn = std::move(m_queue.front());
        m_queue.pop_front();
      }
      // Runs outside the lock so the closure can post more work without deadlocking.
      fn();
    }
    return true;
  }

  std::vector<event> emitted;
  std::vector<event> page_events;
  std::vector<std::string> picker_titles;
  std::optional<std::string> picker_answer;
  // In-memory store behind the secret_* overrides, readable directly by tests.
  std::map<std::string, std::string> secrets;
  bool keyring_locked = false;

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<std::function<void()>> m_queue;
};

}  // namespace scrivlo::test
