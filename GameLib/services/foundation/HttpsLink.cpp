/*
 * Compares the first eight characters, lower-cased, with the scheme; the length test keeps the
 * loop inside the string.
 */
#include "GameLib/services/foundation/HttpsLink.h"

#include <cctype>

namespace zorva {

bool isHttpsLink(const std::string& url) {
  static const std::string kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}

}  // namespace zorva
