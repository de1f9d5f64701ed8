// What a parse or check returns: the value, or the reason it could not be
// had, as a sentence for the user. No exceptions, so a caller decides how to
// report it.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tavik::card {

template <typename T>
struct Result {
  std::optional<T> value;  // set on success
  std::string error;       // the reason, on failure

  static Result Ok(T v) { return {std::move(v), {}}; }
  static Result Fail(std::string why) { return {std::nullopt, std::move(why)}; }

  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

// The value of a Result that only says whether something was done.
struct Done {};

}  // namespace tavik::card
