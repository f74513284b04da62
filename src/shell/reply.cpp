/*
 * Carries the outcome of a call to its sink. Copies of a Reply share one State, and its atomic
 * flag decides who answers; the State's destructor goes through the same flag, so it rejects just
 * those calls that nobody answered.
 */
#include "shell/reply.hpp"

#include <atomic>
#include <utility>

#include "library/json_io.hpp"

namespace quorvel::shell {

struct Reply::State {
  explicit State(Sink s) : sink(std::move(s)) {}
  // The last copy going away unanswered rejects the call.
  ~State() {
    if (!answered.exchange(true) && sink) sink(ReplyOutcome{false, kUnansweredText});
  }
  Sink sink;
  std::atomic<bool> answered{false};
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

// A moved-from reply counts as answered: its call went elsewhere.
bool Reply::answer(ReplyOutcome outcome) {
  // exchange sets the flag and returns its old value in one step; with a separate load and store
  // two threads could both reach the sink.
  if (!state_ || state_->answered.exchange(true)) return false;
  if (state_->sink) state_->sink(std::move(outcome));
  return true;
}

bool Reply::resolve(const nlohmann::json& value) { return answer({true, dump_compact(value)}); }
bool Reply::resolve(const nlohmann::ordered_json& value) { return answer({true, dump_compact(value)}); }
bool Reply::resolve_compact(std::string compact_json) { return answer({true, std::move(compact_json)}); }
bool Reply::reject(std::string message) { return answer({false, std::move(message)}); }
bool Reply::answered() const { return !state_ || state_->answered.load(); }

}  // namespace quorvel::shell
