// A value or the words for why there is none, and `Done` for a step that either succeeded or says
// why not. Failures are plain values, so they cross system callbacks and threads like any other.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tesselyn {

// Why something failed, in words for whoever reads them. A type of its own, so that a failed
// Result<std::string> is never taken for its value.
struct Failure {
  std::string text;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.text)) {}

  bool ok() const { return value_.has_value(); }

  // The value; only when ok().
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // Why it failed; empty when ok().
  const std::string& error() const { return error_; }

  bool operator==(const Result&) const = default;

 private:
  std::optional<T> value_;
  std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), error_(std::move(failure.text)) {}

  bool ok() const { return !failed_; }

  // Why it failed; empty when ok().
  const std::string& error() const { return error_; }

  bool operator==(const Result&) const = default;

 private:
  bool failed_ = false;
  std::string error_;
};

// Succeeded, or why not.
using Done = Result<void>;

}  // namespace tesselyn
