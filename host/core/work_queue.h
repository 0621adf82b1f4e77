// Worker threads for slow bridge work, so the UI thread never blocks on a disk or a process.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace scrivlo::core {

// One thread running tasks in the order they were pushed (file operations keep the order the
// page issued them in). The destructor runs what is still queued, then joins: a write the page
// asked for is never dropped.
class serial_queue {
 public:
  serial_queue();
  ~serial_queue();
  serial_queue(const serial_queue&) = delete;
  serial_queue& operator=(const serial_queue&) = delete;

  void push(std::function<void()> task);

 private:
  void run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  bool m_stopping = false;
  std::thread m_thread;
};

// A thread per task, for long independent work (process runs). The destructor joins them all.
class task_group {
 public:
  task_group() = default;
  ~task_group();
  task_group(const task_group&) = delete;
  task_group& operator=(const task_group&) = delete;

  void spawn(std::function<void()> task);

 private:
  struct worker {
    std::thread thread;
    std::shared_ptr<bool> done;
  };
  void reap_locked();

  std::mutex m_mutex;
  std::list<worker> m_workers;
};

}  // namespace scrivlo::core
