#pragma once

// The outcome of a store operation: a value, or one plain message text.
// The store reports every failure as text (the page shows it as it is);
// `os_error` keeps the errno behind a file-system failure so callers can
// tell "not found" from the rest without parsing the text.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace quorvel {

struct Failure {
  std::string message;
  int os_error = 0;  // errno of the failed system call, 0 for the store's own messages
};

// Failure for a message of the store's own.
inline Failure fail(std::string message) { return Failure{std::move(message), 0}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Failure& failure() const { assert(!ok()); return std::get<1>(state_); }
  const std::string& error() const { return failure().message; }
  int os_error() const { return failure().os_error; }

 private:
  std::variant<T, Failure> state_;
};

// Success without a value, or a failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), ok_(false) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }

  const Failure& failure() const { assert(!ok_); return failure_; }
  const std::string& error() const { return failure().message; }
  int os_error() const { return failure().os_error; }

 private:
  Failure failure_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace quorvel
