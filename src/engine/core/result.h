#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

namespace engine {

/// Why something could not be done, in words a log line or a player's note can carry as they
/// stand ("'/data/prefs.json' cannot be made: Permission denied").
struct Failure {
  std::string reason;
};

/// A failure with its reason, formatted: `return Fail("'{}' cannot be made: {}", name, why);`.
template <class... A>
Failure Fail(fmt::format_string<A...> f, A&&... args) {
  return Failure{fmt::format(f, std::forward<A>(args)...)};
}
inline Failure Fail(std::string reason) {
  return Failure{std::move(reason)};
}

/// The one way a thing that can fail says how it went: a value, or a failure with its reason.
/// `E` is the failure: `Failure` (a reason), or a type of the caller's that also says which kind
/// of failure it was when callers branch on that (a lock that is Busy, Failed or Refused).
///
/// Reading the value of a failure (or the failure of a value) is a programming error and throws
/// std::logic_error; every caller asks `ok()` (or tests the result) first.
template <class T, class E = Failure>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(E failure) : v_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(Checked(true)); }
  const T& value() const& { return std::get<0>(Checked(true)); }
  T&& value() && { return std::get<0>(std::move(Checked(true))); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? std::get<0>(v_) : static_cast<T>(std::forward<U>(fallback));
  }

  const E& failure() const { return std::get<1>(Checked(false)); }
  /// The failure's reason (for E = Failure, or any E with a `reason`).
  const std::string& error() const { return failure().reason; }

 private:
  std::variant<T, E>& Checked(bool value) {
    if (ok() != value)
      throw std::logic_error(value ? "value of a failed result"
                                   : "failure of a result that holds a value");
    return v_;
  }
  const std::variant<T, E>& Checked(bool value) const {
    if (ok() != value)
      throw std::logic_error(value ? "value of a failed result"
                                   : "failure of a result that holds a value");
    return v_;
  }
  std::variant<T, E> v_;
};

/// Done, or a failure with its reason.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E failure) : failure_(std::move(failure)) {}  // NOLINT: implicit on purpose

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const E& failure() const {
    if (!failure_) throw std::logic_error("failure of a result that succeeded");
    return *failure_;
  }
  const std::string& error() const { return failure().reason; }

 private:
  std::optional<E> failure_;
};

/// Done (for `Result<void>`): `return Ok();`.
inline Result<void> Ok() {
  return {};
}

}  // namespace engine
