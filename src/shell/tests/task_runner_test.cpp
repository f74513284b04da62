/*
 * Checks that the runner keeps ordinary tasks and blocking waits apart, outlives tasks that throw,
 * and goes idle only when nested work has finished.
 */
#include "shell/task_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace quorvel::shell {
namespace {

TEST(AsioTaskRunner, RunsTasksOffTheCallingThreadAndSurvivesThrowingOnes) {
  AsioTaskRunner runner(2, 2);
  testing::internal::CaptureStderr();
  runner.spawn([] { throw std::runtime_error("boom"); });
  // An int is not a std::exception, so a handler for that type alone would let it escape the task.
  runner.spawn([] { throw 42; });
  // The captured output is complete only once both tasks have ended.
  runner.wait_idle();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("a task ended abnormally: boom"), std::string::npos) << err;

  std::promise<std::thread::id> ran;
  runner.spawn([&] { ran.set_value(std::this_thread::get_id()); });
  EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
}

TEST(AsioTaskRunner, BlockingWaitsDoNotHoldUpWorkers) {
  // One worker, one blocked blocking thread: the worker still serves tasks.
  AsioTaskRunner runner(1, 1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> blocking_done{false};
  runner.spawn_blocking([released, &blocking_done] {
    released.wait();
    blocking_done = true;
  });
  std::promise<void> worker_ran;
  runner.spawn([&] { worker_ran.set_value(); });
  // If the blocking wait occupied the worker, this line would hang, since the release comes later.
  worker_ran.get_future().wait();
  EXPECT_FALSE(blocking_done.load());
  release.set_value();
  // Must come before the test ends, as the blocking task writes to a local variable.
  runner.wait_idle();
  EXPECT_TRUE(blocking_done.load());
}

TEST(AsioTaskRunner, WaitIdleCoversTasksSpawnedByTasks) {
  AsioTaskRunner runner(2, 2);
  std::atomic<int> done{0};
  runner.spawn([&] {
    runner.spawn_blocking([&] {
      runner.spawn([&] { ++done; });
      ++done;
    });
    ++done;
  });
  // Each task spawns its child before it finishes, so the runner has no idle moment in between;
  // the three increments give 3.
  runner.wait_idle();
  EXPECT_EQ(done.load(), 3);
}

}  // namespace
}  // namespace quorvel::shell
