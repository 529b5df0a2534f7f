#include "GameLib/services/device/LocationManager.h"

#include <mutex>

#include "GameLib/services/device/DeviceHelper.h"

namespace zorva {
namespace {
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
LocationManager* g_instance = nullptr;
}  // namespace

LocationManager* LocationManager::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!g_instance) g_instance = new LocationManager();
  return g_instance;
}

void LocationManager::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete g_instance;
  g_instance = nullptr;
}

void LocationManager::getLocation(Callback callback, bool forceRefresh) {
  if (callback) m_pendingCallbacks.push_back(std::move(callback));
  if (needToUpdateLocation() || forceRefresh) {
    DeviceHelper::getInstance()->getLocation();
    return;
  }
  LocationStruct known = m_location;
  updateLocation(true, known.latitude, known.longitude);
}

LocationStruct LocationManager::getLocationSync(Callback callback, bool forceRefresh) {
  getLocation(std::move(callback), forceRefresh);
  return m_location;
}

bool LocationManager::needToUpdateLocation() const {
  // An empty text (Java's null after a failed fix) is as unknown as "0.0";
  // taken for known, it would stop every later request from asking again.
  auto unknown = [](const std::string& v) { return v.empty() || v == "0.0"; };
  return unknown(m_location.latitude) || unknown(m_location.longitude);
}

void LocationManager::updateLocation(bool success, const std::string& latitude,
                                     const std::string& longitude) {
  m_location.latitude = latitude;
  m_location.longitude = longitude;
  std::vector<Callback> waiting;
  waiting.swap(m_pendingCallbacks);
  for (auto& callback : waiting) callback(success, latitude, longitude);
}

}  // namespace zorva
