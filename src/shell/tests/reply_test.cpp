/*
 * Exercises a one-shot reply whose copies share a single answer: the first resolve or reject
 * reaches the sink, and later ones return false and are dropped. When the last copy disappears
 * unanswered, the sink receives a rejection instead, so a caller is not left waiting. Recorder
 * provides the sink and stores outcomes in order of arrival.
 */
#include "shell/reply.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::shell {
namespace {

// The sink captures this, so a Recorder must outlive the replies built on it; each test declares
// it first. The mutex covers sinks called from several threads.
struct Recorder {
  std::mutex mutex;
  std::vector<ReplyOutcome> outcomes;
  Reply::Sink sink() {
    return [this](ReplyOutcome o) {
      std::lock_guard lock(mutex);
      outcomes.push_back(std::move(o));
    };
  }
};

TEST(Reply, FirstAnswerWinsAndLaterOnesAreDropped) {
  Recorder rec;
  Reply reply(rec.sink());
  Reply copy = reply;
  EXPECT_TRUE(copy.resolve(nlohmann::json{{"b", 1}, {"a", nullptr}}));
  EXPECT_FALSE(reply.reject("late"));
  EXPECT_FALSE(reply.resolve_compact("true"));
  ASSERT_EQ(rec.outcomes.size(), 1u);
  EXPECT_TRUE(rec.outcomes[0].ok);
  // nlohmann::json sorts its keys, so b then a comes out as a then b; ordered_json in the next
  // test keeps z before a.
  EXPECT_EQ(rec.outcomes[0].text, R"({"a":null,"b":1})");
  EXPECT_TRUE(reply.answered());
}

TEST(Reply, OrderedRepliesKeepTheirKeyOrderAndRejectionsCarryPlainText) {
  Recorder rec;
  nlohmann::ordered_json value;
  value["z"] = "x";
  value["a"] = false;
  // The temporary reply dies at the end of the statement. Having been answered, it must not add an
  // unanswered rejection, so two statements give two outcomes.
  Reply(rec.sink()).resolve(value);
  Reply(rec.sink()).reject("poisoned lock: another task failed inside");
  ASSERT_EQ(rec.outcomes.size(), 2u);
  EXPECT_EQ(rec.outcomes[0].text, R"({"z":"x","a":false})");
  EXPECT_FALSE(rec.outcomes[1].ok);
  EXPECT_EQ(rec.outcomes[1].text, "poisoned lock: another task failed inside");
}

TEST(Reply, DroppingEveryCopyUnansweredRejectsOnce) {
  Recorder rec;
  {
    Reply reply(rec.sink());
    Reply copy = reply;
  }
  ASSERT_EQ(rec.outcomes.size(), 1u);
  EXPECT_FALSE(rec.outcomes[0].ok);
  EXPECT_EQ(rec.outcomes[0].text, kUnansweredText);
}

TEST(Reply, AMovedFromReplyCountsAsAnsweredAndAnswersNothing) {
  Recorder rec;
  Reply reply(rec.sink());
  Reply taken = std::move(reply);
  EXPECT_TRUE(reply.answered());  // NOLINT: checking the moved-from state on purpose
  EXPECT_FALSE(reply.reject("stale"));
  EXPECT_TRUE(taken.resolve_compact("true"));
  ASSERT_EQ(rec.outcomes.size(), 1u);
  EXPECT_EQ(rec.outcomes[0].text, "true");
}

TEST(Reply, RacingThreadsAnswerExactlyOnce) {
  Recorder rec;
  std::atomic<int> winners{0};
  {
    Reply reply(rec.sink());
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([reply, i, &winners]() mutable {
        if (i % 2 ? reply.reject("no") : reply.resolve_compact("null")) ++winners;
      });
    for (auto& t : threads) t.join();
  }
  EXPECT_EQ(winners.load(), 1);
  // Counted after the original reply is gone too, which shows that dropping an answered reply
  // sends nothing more.
  EXPECT_EQ(rec.outcomes.size(), 1u);
}

}  // namespace
}  // namespace quorvel::shell
