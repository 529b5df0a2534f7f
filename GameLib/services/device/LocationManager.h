// The location cache, fed by the device helper's Java answers. Main thread
// only: Java's answer is handed there before it reaches the cache.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameLib/services/device/LocationStruct.h"

namespace zorva {

class LocationManager {
 public:
  using Callback = std::function<void(bool success, std::string latitude, std::string longitude)>;

  static LocationManager* getInstance();
  // Tests: the next getInstance starts with nothing known.
  static void destroyInstance();

  // Answers at once from the cache when the location is known (and no
  // refresh is asked); else asks Java, and one answer serves every request
  // made meanwhile, in request order.
  void getLocation(Callback callback, bool forceRefresh);
  LocationStruct getLocationSync(Callback callback, bool forceRefresh);
  bool needToUpdateLocation() const;
  void updateLocation(bool success, const std::string& latitude, const std::string& longitude);

 private:
  LocationManager() = default;
  LocationStruct m_location;
  std::vector<Callback> m_pendingCallbacks;
};

}  // namespace zorva
