#pragma once

// The answer channel of one page call. Whoever holds a copy may answer it,
// from any thread; only the first answer counts and later ones are dropped.
// If every copy is gone without an answer, the call is rejected, so a page
// promise never hangs because a task forgot to answer. A moved-from reply
// counts as answered and answers nothing.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvel::shell {

struct ReplyOutcome {
  bool ok = false;
  // ok: the reply as compact JSON text. Otherwise: the failure's plain
  // message text (the page receives it as one JSON string).
  std::string text;
};

class Reply {
 public:
  // Receives the one outcome, on the thread that answered. The shell's sink
  // must hand it over to its event loop itself.
  using Sink = std::function<void(ReplyOutcome)>;

  explicit Reply(Sink sink);

  // Each returns true when this call was the answer, false when the call had
  // been answered already.
  bool resolve(const nlohmann::json& value);
  bool resolve(const nlohmann::ordered_json& value);
  bool resolve_compact(std::string compact_json);  // already compact JSON text
  bool reject(std::string message);

  bool answered() const;

 private:
  struct State;
  bool answer(ReplyOutcome outcome);
  std::shared_ptr<State> state_;
};

// The text the page gets when a call is dropped without an answer.
inline constexpr const char* kUnansweredText = "the command ended without an answer";

}  // namespace quorvel::shell
