#include "platform/plugin/PluginBridge.h"

#include <cstdarg>
#include <cstdio>

#include "platform/SystemLog.h"
#include "platform/plugin/ProtocolIAP.h"
#include "platform/plugin/ProtocolShare.h"
#include "platform/plugin/ProtocolUser.h"

namespace plat {
namespace plugin {

bool PluginProtocol::callFuncWithParam(const std::string& operation,
                                       const std::vector<Param>& params) {
  return PluginManager::getInstance()->callJava(name_, operation, params);
}

std::string PluginProtocol::callStringFuncWithParam(const std::string& operation,
                                                    const std::vector<Param>& params) {
  return PluginManager::getInstance()->callJavaForText(name_, operation, params);
}

namespace {

// The kinds the bridge brings itself, when the core installs no factory.
std::unique_ptr<PluginProtocol> builtInProtocol(int typeCode) {
  switch (typeCode) {
    case kPluginIAP:
      return std::make_unique<ProtocolIAP>();
    case kPluginUser:
      return std::make_unique<ProtocolUser>();
    case kPluginShare:
      return std::make_unique<ProtocolShare>();
    default:
      return nullptr;
  }
}

}  // namespace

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
  auto factory = factories_.find(java->second.typeCode);
  std::unique_ptr<PluginProtocol> protocol = factory != factories_.end() && factory->second
                                                 ? factory->second()
                                                 : builtInProtocol(java->second.typeCode);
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

std::string PluginManager::callJavaForText(const std::string& name, const std::string& operation,
                                           const std::vector<Param>& params) {
  TextOperation op;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto java = javaPlugins_.find(name);
    if (java == javaPlugins_.end()) return std::string();
    auto it = java->second.textOperations.find(operation);
    if (it == java->second.textOperations.end()) return std::string();
    op = it->second;
  }
  return op(params);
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
