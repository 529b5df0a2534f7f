#include "platform/plugin/PluginBridge.h"

#include <cstdarg>
#include <cstdio>

#include "platform/SystemLog.h"
#include "platform/plugin/ProtocolIAP.h"

namespace plat {
namespace plugin {

bool PluginProtocol::callFuncWithParam(const std::string& operation,
                                       const std::vector<Param>& params) {
  return PluginManager::getInstance()->callJava(name_, operation, params);
}

PluginManager* PluginManager::getInstance() {
  static PluginManager instance;
  return &instance;
}

void PluginManager::registerJavaPlugin(const std::string& name, JavaPlugin plugin) {
  std::lock_guard<std::mutex> lock(mutex_);
  javaPlugins_[name] = std::move(plugin);
}

void PluginManager::setProtocolFactory(int typeCode, ProtocolFactory factory) {
  std::lock_guard<std::mutex> lock(mutex_);
  factories_[typeCode] = std::move(factory);
}

PluginProtocol* PluginManager::loadPlugin(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto loaded = loaded_.find(name);
  if (loaded != loaded_.end()) return loaded->second.get();
  auto java = javaPlugins_.find(name);
  if (java == javaPlugins_.end()) {
    SystemLog::print(LOG_PRIO_ERROR, "PluginManager", "plugin %s not found", name.c_str());
    return nullptr;
  }
  std::unique_ptr<PluginProtocol> protocol;
  auto factory = factories_.find(java->second.typeCode);
  if (factory != factories_.end() && factory->second)
    protocol = factory->second();
  else if (java->second.typeCode == kPluginIAP)
    protocol = std::make_unique<ProtocolIAP>();
  if (!protocol) return nullptr;
  protocol->setPluginName(name);
  PluginProtocol* raw = protocol.get();
  loaded_[name] = std::move(protocol);
  return raw;
}

void PluginManager::unloadPlugin(const std::string& name) {
  std::shared_ptr<PluginProtocol> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = loaded_.find(name);
    if (it == loaded_.end()) return;
    gone = std::move(it->second);
    loaded_.erase(it);
  }
}

PluginProtocol* PluginManager::getPluginPtr(const std::string& className) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = loaded_.find(className);
  return it == loaded_.end() ? nullptr : it->second.get();
}

std::shared_ptr<PluginProtocol> PluginManager::sharePlugin(const std::string& className) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = loaded_.find(className);
  return it == loaded_.end() ? nullptr : it->second;
}

bool PluginManager::isLoaded(const std::string& name) { return getPluginPtr(name) != nullptr; }

void PluginManager::reset() {
  std::map<std::string, std::shared_ptr<PluginProtocol>> gone;
  std::lock_guard<std::mutex> lock(mutex_);
  gone.swap(loaded_);
  javaPlugins_.clear();
  factories_.clear();
}

bool PluginManager::callJava(const std::string& name, const std::string& operation,
                             const std::vector<Param>& params) {
  Operation op;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto java = javaPlugins_.find(name);
    if (java == javaPlugins_.end()) return false;
    auto it = java->second.operations.find(operation);
    if (it == java->second.operations.end()) return false;
    op = it->second;
  }
  // Outside the lock: the Java plug-in may answer through an entry point.
  op(params);
  return true;
}

void outputLog(const char* tag, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  SystemLog::write(LOG_PRIO_DEBUG, tag ? tag : "", buffer);
}

}  // namespace plugin
}  // namespace plat
