// The command line split into the subcommand, its positional words and its
// options. Options may come before or after the subcommand, as `--name VALUE`
// or `--name=VALUE`; `--` ends the options. Each subcommand then says which
// options it takes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik::cli {

struct Arguments {
  std::string command;  // empty when none was given
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options;  // in order; flags have ""

  bool Has(std::string_view name) const;
  // The option's value; a usage error when it was given more than once.
  std::optional<std::string> Value(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;
  // A usage error naming the first option not in `allowed`.
  void AllowOnly(std::initializer_list<std::string_view> allowed) const;
  // A usage error unless there are between min and max positional words.
  void ExpectPositionals(std::size_t min, std::size_t max, std::string_view what) const;
};

// Throws a usage error for an unknown option or a missing value.
Arguments ParseArguments(int argc, const char* const* argv);

// Whole decimal numbers, with a clear usage error naming `what` otherwise.
int ParseIntInRange(std::string_view text, int min, int max, std::string_view what);
std::int64_t ParseInt64(std::string_view text, std::string_view what);

}  // namespace tavik::cli
