#include "GameLib/talk/base/randomid.h"

#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace talk_base {

namespace {

const char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::unique_ptr<RandomGenerator>& generator() {
  static std::unique_ptr<RandomGenerator> holder(new SecureRandomGenerator());
  return holder;
}

}  // namespace

bool SecureRandomGenerator::Init(const void* seed, size_t len) {
  if (len > 0 && len <= static_cast<size_t>(INT_MAX)) RAND_seed(seed, static_cast<int>(len));
  return true;
}

bool SecureRandomGenerator::Generate(void* buf, size_t len) {
  unsigned char* out = static_cast<unsigned char*>(buf);
  while (len > 0) {
    int chunk = len > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(len);
    if (RAND_bytes(out, chunk) != 1) return false;
    out += chunk;
    len -= static_cast<size_t>(chunk);
  }
  return true;
}

bool TestRandomGenerator::Generate(void* buf, size_t len) {
  unsigned char* out = static_cast<unsigned char*>(buf);
  for (size_t i = 0; i < len; ++i) {
    state_ = state_ * 214013u + 2531011u;
    out[i] = static_cast<unsigned char>((state_ >> 16) & 0xFF);
  }
  return true;
}

void SetRandomTestMode(bool test) {
  if (test) {
    generator().reset(new TestRandomGenerator());
  } else {
    generator().reset(new SecureRandomGenerator());
  }
}

bool InitRandom(int seed) { return generator()->Init(&seed, sizeof(seed)); }

bool InitRandom(const char* seed, size_t len) { return generator()->Init(seed, len); }

bool CreateRandomString(size_t len, std::string* str) {
  str->clear();
  std::vector<unsigned char> bytes(len);
  if (len > 0 && !generator()->Generate(bytes.data(), len)) return false;
  str->reserve(len);
  for (unsigned char b : bytes) str->push_back(kRandomChars[b & 63]);
  return true;
}

std::string CreateRandomString(size_t len) {
  std::string str;
  CreateRandomString(len, &str);
  return str;
}

uint32_t CreateRandomId() {
  uint32_t id = 0;
  unsigned char bytes[4];
  if (generator()->Generate(bytes, sizeof(bytes))) std::memcpy(&id, bytes, sizeof(id));
  return id;
}

uint32_t CreateRandomNonZeroId() {
  uint32_t id;
  do {
    id = CreateRandomId();
  } while (id == 0);
  return id;
}

}  // namespace talk_base
