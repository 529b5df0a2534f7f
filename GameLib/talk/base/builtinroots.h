// The built-in TLS root certificates (DER), in load order. The table is
// generated at build time from the system's certificate bundle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talk_base {

extern const size_t kBuiltinRootCertificateCount;
extern const unsigned char* const kBuiltinRootCertificates[];
extern const uint32_t kBuiltinRootCertificateLengths[];
extern const char* const kBuiltinRootCertificateNames[];

}  // namespace talk_base
