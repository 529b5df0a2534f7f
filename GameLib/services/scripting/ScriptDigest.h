// Checks downloaded script bytes against the hash a server announced.
#pragma once

#include <string>

namespace zorva {

// The digest is chosen by the hash's length: 32 hex digits MD5, 40 SHA-1,
// 64 SHA-256 (any letter case). Any other hash never matches.
bool scriptMatchesHash(const std::string& bytes, const std::string& hexHash);

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(const std::string& bytes);

}  // namespace zorva
