/*
 * serial_queue starts one thread in its constructor, and that thread drains a deque guarded by a
 * mutex and a condition variable. task_group starts one thread per task. Each thread shares a done
 * flag with its list entry, finished threads are joined at the next spawn, and the destructor
 * joins all that remain.
 */
#include "work_queue.h"

namespace scrivlo::core {

// m_thread is declared last, so the mutex, condition variable and deque already exist when run()
// starts.
serial_queue::serial_queue() : m_thread([this] { run(); }) {}

serial_queue::~serial_queue() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void serial_queue::push(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
  }
  m_wake.notify_one();
}

void serial_queue::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
      // The thread returns only when stopping is set and the deque is empty, so tasks queued
      // before destruction still run.
      if (m_tasks.empty()) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    // The task runs without the lock held, so push from other threads or from the task itself does
    // not block.
    task();
  }
}

task_group::~task_group() {
  // The threads are joined outside the lock, because each finishing thread takes m_mutex to set
  // its flag; joining under the lock would deadlock.
  std::list<worker> workers;
  {
    std::lock_guard lock(m_mutex);
    workers.swap(m_workers);
  }
  for (auto& w : workers) w.thread.join();
}

void task_group::spawn(std::function<void()> task) {
  std::lock_guard lock(m_mutex);
  // Finished threads are joined first, so the list does not grow with every spawn.
  reap_locked();
  auto done = std::make_shared<bool>(false);
  // The flag is written under m_mutex by the thread itself when it ends.
  m_workers.push_back({std::thread([this, task = std::move(task), done] {
                         task();
                         std::lock_guard lock(m_mutex);
                         *done = true;
                       }),
                       done});
}

void task_group::reap_locked() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    // done becomes true only after the task has returned, so this join waits at most for the
    // thread to exit.
    if (*it->done) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace scrivlo::core
