// The process-wide random generator and the identifiers drawn from it.
// Normal mode reads the operating system's generator; test mode replays one
// fixed sequence so that tests are repeatable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talk_base {

class RandomGenerator {
 public:
  virtual ~RandomGenerator() = default;
  virtual bool Init(const void* seed, size_t len) = 0;
  virtual bool Generate(void* buf, size_t len) = 0;
};

// Bytes from the operating system's generator (through OpenSSL).
class SecureRandomGenerator : public RandomGenerator {
 public:
  // Mixes the seed into the system pool; it never makes output predictable.
  bool Init(const void* seed, size_t len) override;
  bool Generate(void* buf, size_t len) override;
};

// A fixed linear congruential sequence from state 7; Init changes nothing.
class TestRandomGenerator : public RandomGenerator {
 public:
  bool Init(const void* seed, size_t len) override { return true; }
  bool Generate(void* buf, size_t len) override;

 private:
  uint32_t state_ = 7;
};

// Replaces the process-wide generator by a fresh test or secure one.
void SetRandomTestMode(bool test);

bool InitRandom(int seed);
bool InitRandom(const char* seed, size_t len);

// Characters from the Base64 alphabet.
bool CreateRandomString(size_t len, std::string* str);
std::string CreateRandomString(size_t len);

uint32_t CreateRandomId();
uint32_t CreateRandomNonZeroId();

}  // namespace talk_base
