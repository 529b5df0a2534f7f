#include "GameLib/services/device/LocationRetriever.h"

#include <mutex>

#include "GameLib/services/foundation/Log.h"

namespace zorva {
namespace {
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
LocationRetriever* m_instance = nullptr;
}  // namespace

LocationRetriever* LocationRetriever::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!m_instance) m_instance = new LocationRetriever();
  return m_instance;
}

void LocationRetriever::destruct() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete m_instance;
  m_instance = nullptr;
}

LocationRetriever::LocationRetriever() {
  plugin::registerProtocolKinds();
  auto* loaded = plat::plugin::PluginManager::getInstance()->loadPlugin(m_tag);
  m_plugin = dynamic_cast<plugin::ProtocolGeneric*>(loaded);
  if (m_plugin) {
    Log::getInstance()->writeLog(Log::LOG_DEBUG, m_tag, "%s PlugIn Loaded Succesfully", m_tag);
    m_plugin->m_listener = this;
  } else {
    Log::getInstance()->writeLog(Log::LOG_ERROR, m_tag, "Problem in loading %s PlugIn", m_tag);
  }
}

LocationRetriever::~LocationRetriever() {
  if (m_plugin) {
    m_plugin->m_listener = nullptr;
    plat::plugin::PluginManager::getInstance()->unloadPlugin(m_tag);
  }
}

void LocationRetriever::getLocation(Callback callback) {
  if (callback) m_pendingCallbacks.push_back(std::move(callback));
  if (m_plugin) m_plugin->callFuncWithParam("getLocation");
}

void LocationRetriever::onActionResult(bool success, const std::string& latitude,
                                       const std::string& longitude) {
  onLocationUpdated(success, latitude, longitude);
}

void LocationRetriever::onLocationUpdated(bool success, const std::string& latitude,
                                          const std::string& longitude) {
  std::vector<Callback> waiting;
  waiting.swap(m_pendingCallbacks);
  for (auto& callback : waiting) callback(success, latitude, longitude);
}

}  // namespace zorva
