// A card-facts parse that failed is bad input: exit status 2 with its reason.
#pragma once

#include <string>
#include <utility>

#include "cli_error.h"
#include "parse_result.h"

namespace tavik::cli {

// The parsed value, or a usage error "<what>: <reason>".
template <typename T>
T Required(card::Result<T> result, const std::string& what) {
  if (!result) throw UsageError(what.empty() ? result.error : what + ": " + result.error);
  return std::move(*result.value);
}

}  // namespace tavik::cli
