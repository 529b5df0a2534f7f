// Location through the "LocationRetriever" plug-in. Keeps no cache; answers
// its callbacks on the Java thread that delivers the plug-in's result, so
// users hand the result to the main thread themselves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameLib/services/device/PluginProtocols.h"

namespace zorva {

class LocationRetriever : public plugin::ProtocolGenericListener {
 public:
  using Callback = std::function<void(bool success, std::string latitude, std::string longitude)>;

  static LocationRetriever* getInstance();
  static void destruct();

  void getLocation(Callback callback);
  void onActionResult(bool success, const std::string& latitude,
                      const std::string& longitude) override;
  void onLocationUpdated(bool success, const std::string& latitude, const std::string& longitude);

  bool hasPlugin() const { return m_plugin != nullptr; }

 private:
  LocationRetriever();
  ~LocationRetriever() override;

  const char* m_tag = "LocationRetriever";
  plugin::ProtocolGeneric* m_plugin = nullptr;
  std::vector<Callback> m_pendingCallbacks;
};

}  // namespace zorva
