#include "Classes/table/TableRandom.h"

#include <random>

namespace tablerandom {

namespace {

constexpr unsigned kDefaultSeed = 5489u;

std::mt19937& generator() {
  static std::mt19937 engine(kDefaultSeed);
  return engine;
}

}  // namespace

int uniformInt(int low, int high) {
  if (high < low) return low;
  // The engine's output is fixed by the standard, the library's
  // distributions are not: reduce it here so every build draws the same.
  const unsigned long span = static_cast<unsigned long>(static_cast<long>(high) - low) + 1;
  return static_cast<int>(low + static_cast<long>(generator()() % span));
}

void seed(unsigned value) { generator().seed(value); }

}  // namespace tablerandom
