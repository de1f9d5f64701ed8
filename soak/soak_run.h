// The soak: rounds of every command against the virtual reader, with random
// faults, each result checked against the protocol and each success against
// the reader's own card.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>

#include "fault_plan.h"
#include "virtual_reader.h"

namespace tavik::soak {

struct SoakOptions {
  std::uint64_t exchanges = 0;          // stop after this many (0: use seconds)
  std::chrono::seconds seconds{60};
  double fault_rate = 0.05;
  std::uint32_t seed = 1;
};

struct SoakFigures {
  std::uint64_t exchanges = 0;
  std::uint64_t successes = 0;
  std::uint64_t faults = 0;
  std::uint64_t findings = 0;
  std::uint64_t reopened = 0;
  std::map<std::string, std::uint64_t> faults_by_kind;
};

class Soak {
 public:
  explicit Soak(const SoakOptions& options);
  ~Soak();
  // One round of commands; stops at the first call that fails.
  void Round();
  bool Done() const;
  const SoakFigures& Figures() const { return figures_; }

 private:
  using Check = std::function<std::string()>;  // empty when the success was exactly right
  bool Call(const CallShape& shape, std::span<unsigned char> out, const std::function<int()>& call, const Check& check);
  void Finding(const std::string& what);
  void Reopen();
  std::uint8_t RandomByte();

  SoakOptions options_;
  std::mt19937 random_;
  std::unique_ptr<sim::VirtualReader> reader_;
  SoakFigures figures_;
  std::chrono::steady_clock::time_point end_;
};

}  // namespace tavik::soak
