// The comma-separated lists the social and sharing plug-ins take.
#pragma once

#include <string>
#include <vector>

namespace social {

// The pieces joined with "," (none after the last; no pieces, no text).
inline std::string joinWithCommas(const std::vector<std::string>& pieces) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) text += ',';
    text += pieces[i];
  }
  return text;
}

}  // namespace social
