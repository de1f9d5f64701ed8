#include "arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "cli_error.h"

namespace tavik::cli {
namespace {

struct OptionInfo {
  std::string_view name;
  bool takes_value;
};

// Every option of every subcommand.
constexpr OptionInfo kOptions[] = {
    {"--port", true},   {"--device", true}, {"--key", true},      {"--keys", true},
    {"--key-type", true}, {"--block", true}, {"--new-a", true},   {"--new-b", true},
    {"--encode", true}, {"--json", false},  {"--trailer", false}, {"--trailers", false},
    {"--help", false},  {"--version", false},
};

const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "-5" is a number (an amount), not an option.
bool LooksLikeNegativeNumber(std::string_view word) {
  return word.size() > 1 && word[0] == '-' && word[1] >= '0' && word[1] <= '9';
}

}  // namespace

Arguments ParseArguments(int argc, const char* const* argv) {
  Arguments args;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool is_option = !options_ended && word.size() > 1 && word[0] == '-' && !LooksLikeNegativeNumber(word);
    if (!is_option) {
      if (args.command.empty()) {
        args.command = word;
      } else {
        args.positionals.emplace_back(word);
      }
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    std::string_view name = word;
    std::optional<std::string> inline_value;
    if (const auto eq = word.find('='); eq != std::string_view::npos) {
      name = word.substr(0, eq);
      inline_value = std::string(word.substr(eq + 1));
    }
    if (name == "-h") name = "--help";
    const OptionInfo* option = FindOption(name);
    if (option == nullptr) throw UsageError("unknown option " + std::string(name) + " (see mifare --help)");
    if (!option->takes_value) {
      if (inline_value) throw UsageError(std::string(name) + " takes no value");
      args.options.emplace_back(std::string(name), "");
      continue;
    }
    if (inline_value) {
      args.options.emplace_back(std::string(name), *inline_value);
    } else if (i + 1 < argc) {
      args.options.emplace_back(std::string(name), argv[++i]);
    } else {
      throw UsageError(std::string(name) + " needs a value");
    }
  }
  return args;
}

bool Arguments::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  const std::vector<std::string> all = Values(name);
  if (all.empty()) return std::nullopt;
  if (all.size() > 1) throw UsageError(std::string(name) + " was given more than once");
  return all.front();
}

std::vector<std::string> Arguments::Values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [option, value] : options) {
    if (option == name) values.push_back(value);
  }
  return values;
}

void Arguments::AllowOnly(std::initializer_list<std::string_view> allowed) const {
  for (const auto& [option, value] : options) {
    if (option == "--help") continue;
    if (std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
      throw UsageError("mifare " + command + " does not take " + option + " (see mifare " + command + " --help)");
    }
  }
}

void Arguments::ExpectPositionals(std::size_t min, std::size_t max, std::string_view what) const {
  if (positionals.size() < min) {
    throw UsageError("mifare " + command + ": missing " + std::string(what) + " (see mifare " + command + " --help)");
  }
  if (positionals.size() > max) {
    throw UsageError("mifare " + command + ": unexpected argument '" + positionals[max] + "' (see mifare " + command +
                     " --help)");
  }
}

std::int64_t ParseInt64(std::string_view text, std::string_view what) {
  std::int64_t value = 0;
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    throw UsageError(std::string(what) + " must be a whole decimal number, not '" + std::string(text) + "'");
  }
  if (error == std::errc::result_out_of_range) {
    throw UsageError(std::string(what) + " '" + std::string(text) + "' is out of range");
  }
  return value;
}

int ParseIntInRange(std::string_view text, int min, int max, std::string_view what) {
  const std::int64_t value = ParseInt64(text, what);
  if (value < min || value > max) {
    throw UsageError(std::string(what) + " " + std::string(text) + " is out of range (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")");
  }
  return static_cast<int>(value);
}

}  // namespace tavik::cli
