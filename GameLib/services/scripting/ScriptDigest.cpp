#include "GameLib/services/scripting/ScriptDigest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/foundation/SHA1.h"

namespace zorva {

namespace {
std::string lowerHex(const unsigned char* digest, unsigned length) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

std::string sha1Hex(const std::string& bytes) {
  SHA1Context context;
  SHA1Reset(&context);
  // SHA1Input takes at most an unsigned count at a time.
  size_t done = 0;
  while (done < bytes.size()) {
    size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 20);
    SHA1Input(&context, reinterpret_cast<const unsigned char*>(bytes.data() + done),
              static_cast<unsigned>(chunk));
    done += chunk;
  }
  std::string out;
  if (SHA1Result(&context, out) != shaSuccess) return {};
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return {};
  return lowerHex(digest, length);
}

bool scriptMatchesHash(const std::string& bytes, const std::string& hexHash) {
  std::string wanted;
  for (char c : hexHash) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    wanted += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string actual;
  switch (wanted.size()) {
    case 32: actual = md5(bytes); break;
    case 40: actual = sha1Hex(bytes); break;
    case 64: actual = sha256Hex(bytes); break;
    default: return false;
  }
  return !actual.empty() && actual == wanted;
}

}  // namespace zorva
