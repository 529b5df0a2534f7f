// A location as the Java side gives it: two decimal texts, never parsed.
// "0.0" in either means the location is not known.
#pragma once

#include <string>

struct LocationStruct {
  std::string latitude = "0.0";
  std::string longitude = "0.0";
};
