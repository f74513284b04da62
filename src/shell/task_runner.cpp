/*
 * Runs tasks on two asio thread pools, one for workers and one for blocking calls. Both spawn
 * methods go through Pools::post, which creates the pool on first use, counts the task and queues
 * a wrapper that runs it guarded and counts it down. One count under one mutex covers both pools;
 * wait_idle and the destructor wait for it to reach zero.
 */
#include "shell/task_runner.hpp"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <asio.hpp>

namespace quorvel::shell {

void run_task_guarded(const Task& task) noexcept {
  try {
    task();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel: a task ended abnormally: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "quorvel: a task ended abnormally\n");
  }
}

struct AsioTaskRunner::Pools {
  std::size_t worker_count;
  std::size_t blocking_count;
  std::once_flag workers_started;
  std::once_flag blocking_started;
  std::optional<asio::thread_pool> workers;
  std::optional<asio::thread_pool> blocking;

  std::mutex mutex;
  std::condition_variable idle;
  std::size_t outstanding = 0;

  void post(std::once_flag& started, std::optional<asio::thread_pool>& pool, std::size_t threads,
            const char* thread_name, Task task) {
    std::call_once(started, [&] { pool.emplace(threads); });
    {
      // Counted before it is queued, or a quick task could count down first and wrap the unsigned
      // count below zero. A task that spawns another is itself still counted, so the count can't
      // touch zero between the two.
      std::lock_guard lock(mutex);
      ++outstanding;
    }
    asio::post(*pool, [this, thread_name, task = std::move(task)] {
      // Each pool thread names itself once, at its first task. Linux allows 15 characters, and
      // "quorvel-worker" has 14.
      thread_local bool named = false;
      if (!named) {
        pthread_setname_np(pthread_self(), thread_name);
        named = true;
      }
      run_task_guarded(task);
      std::lock_guard lock(mutex);
      if (--outstanding == 0) idle.notify_all();
    });
  }
};

AsioTaskRunner::AsioTaskRunner(std::size_t workers, std::size_t blocking_threads)
    : pools_(std::make_unique<Pools>()) {
  // hardware_concurrency may return 0 when the number is unknown; max turns that into 2.
  if (workers == 0) workers = std::max<std::size_t>(2, std::thread::hardware_concurrency());
  pools_->worker_count = workers;
  pools_->blocking_count = std::max<std::size_t>(1, blocking_threads);
}

AsioTaskRunner::~AsioTaskRunner() {
  // Tasks hand work between the pools, so neither is joined before both
  // are idle.
  wait_idle();
  if (pools_->workers) pools_->workers->join();
  if (pools_->blocking) pools_->blocking->join();
}

void AsioTaskRunner::spawn(Task task) {
  pools_->post(pools_->workers_started, pools_->workers, pools_->worker_count, "quorvel-worker",
               std::move(task));
}

void AsioTaskRunner::spawn_blocking(Task task) {
  pools_->post(pools_->blocking_started, pools_->blocking, pools_->blocking_count, "quorvel-block",
               std::move(task));
}

void AsioTaskRunner::wait_idle() {
  std::unique_lock lock(pools_->mutex);
  pools_->idle.wait(lock, [&] { return pools_->outstanding == 0; });
}

}  // namespace quorvel::shell
