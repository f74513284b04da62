#pragma once

// Turning a command body's outcome into the call's one answer. Orderly
// failures carry the text for the page; anything else thrown is an abnormal
// end, reported by name instead of leaving the page's promise hanging.

#include <exception>
#include <string>
#include <string_view>

#include "library/json_io.hpp"
#include "library/result.hpp"
#include "library/storage_commands.hpp"
#include "shell/reply.hpp"

namespace quorvel {

std::string abnormal_end_text(std::string_view command, std::string_view what);

inline void answer(shell::Reply& reply, const Result<ordered_json>& outcome) {
  if (outcome) reply.resolve(*outcome);
  else reply.reject(outcome.error());
}

// Runs `body` (giving Result<ordered_json> or ordered_json) and answers.
template <class Body>
void answer_guarded(shell::Reply& reply, std::string_view command, Body&& body) {
  try {
    answer(reply, Result<ordered_json>(body()));
  } catch (const StorageError& e) {
    reply.reject(e.what());
  } catch (const std::exception& e) {
    reply.reject(abnormal_end_text(command, e.what()));
  } catch (...) {
    reply.reject(abnormal_end_text(command, "unknown exception"));
  }
}

}  // namespace quorvel
