#pragma once

// The asynchronous run time: a worker pool for command tasks and a pool for
// blocking calls (file dialogs waiting for the writer). Every task is run
// inside a catch-all: an exception that escapes a task is written to
// standard error and goes no further. Callers that owe someone an answer
// catch for themselves first (see Reply).

#include <cstddef>
#include <functional>
#include <memory>

namespace quorvel::shell {

using Task = std::function<void()>;

class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Runs the task on a worker thread; the caller keeps no handle to it.
  virtual void spawn(Task task) = 0;
  // Runs the task on the pool for blocking calls, so a long wait never holds
  // up a worker thread.
  virtual void spawn_blocking(Task task) = 0;
};

// The run time on standalone asio. Threads start on first use. The
// destructor stops taking tasks and joins the threads; the application does
// not destroy its runner at exit (a dialog may still hold a blocking thread),
// it ends the process instead.
class AsioTaskRunner final : public TaskRunner {
 public:
  // 0 workers: one per hardware thread, at least 2.
  explicit AsioTaskRunner(std::size_t workers = 0, std::size_t blocking_threads = 16);
  ~AsioTaskRunner() override;
  AsioTaskRunner(const AsioTaskRunner&) = delete;
  AsioTaskRunner& operator=(const AsioTaskRunner&) = delete;

  void spawn(Task task) override;
  void spawn_blocking(Task task) override;

  // Blocks until every task spawned so far, and every task those spawn, has
  // finished. For tests and orderly shut-down only.
  void wait_idle();

 private:
  struct Pools;
  std::unique_ptr<Pools> pools_;
};

// Runs one task inside the catch-all that every runner uses.
void run_task_guarded(const Task& task) noexcept;

}  // namespace quorvel::shell
