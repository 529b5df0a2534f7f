// Stand-in for the engine's plug-in bridge. A plug-in is a Java class that
// the app ships; here its Java half is a double registered by name (its kind
// code and its operations). Loading a plug-in pairs that double with a native
// protocol object of its kind, made by the factory the core installs for the
// kind (the billing, user and share kinds are the bridge's own); Java reports
// results later through entry points that find the native object again by
// the plug-in's name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace plat {
namespace plugin {

using StringMap = std::map<std::string, std::string>;
using StringList = std::vector<std::string>;
// A parameter of a plug-in operation; a map travels as a Java hash table, a
// list as a Java array list.
using Param = std::variant<std::string, bool, int, StringMap, StringList>;
using Operation = std::function<void(const std::vector<Param>& params)>;
// An operation that answers at once with a text.
using TextOperation = std::function<std::string(const std::vector<Param>& params)>;

// The plug-in kind codes the Java side reports.
enum PluginType {
  kPluginAds = 0,
  kPluginAnalytics = 1,
  kPluginIAP = 2,
  kPluginShare = 3,
  kPluginUser = 4,
  kPluginSocial = 5,
  kPluginNearby = 6,
  kPluginGeneric = 7,
  kPluginVoiceCommand = 8,
  kPluginAmazonUser = 9,
};

// The Java half of a plug-in.
struct JavaPlugin {
  int typeCode = kPluginGeneric;
  std::map<std::string, Operation> operations;
  std::map<std::string, TextOperation> textOperations;
};

class PluginProtocol {
 public:
  virtual ~PluginProtocol() = default;
  const std::string& getPluginName() const { return name_; }
  void setPluginName(const std::string& name) { name_ = name; }
  // Calls the Java plug-in's operation by name; false when it has none.
  bool callFuncWithParam(const std::string& operation, const std::vector<Param>& params = {});
  // Calls an operation that answers with a text; empty when it has none.
  std::string callStringFuncWithParam(const std::string& operation,
                                      const std::vector<Param>& params = {});

 private:
  std::string name_;
};

using ProtocolFactory = std::function<std::unique_ptr<PluginProtocol>()>;

class PluginManager {
 public:
  static PluginManager* getInstance();

  // The Java side: which plug-in classes exist.
  void registerJavaPlugin(const std::string& name, JavaPlugin plugin);
  // The native side: how a kind code becomes a protocol object.
  void setProtocolFactory(int typeCode, ProtocolFactory factory);

  // Null when there is no such Java plug-in or no native kind for its code.
  // Loading a loaded plug-in returns the same object.
  PluginProtocol* loadPlugin(const std::string& name);
  void unloadPlugin(const std::string& name);
  // The native object for a plug-in's Java class name, or null.
  PluginProtocol* getPluginPtr(const std::string& className);
  // The same, kept alive while the caller holds it: a Java thread delivering
  // a result cannot lose the object to an unload on another thread.
  std::shared_ptr<PluginProtocol> sharePlugin(const std::string& className);
  bool isLoaded(const std::string& name);

  // Forgets plug-ins, doubles and factories (tests).
  void reset();

 private:
  friend class PluginProtocol;
  PluginManager() = default;
  bool callJava(const std::string& name, const std::string& operation,
                const std::vector<Param>& params);
  std::string callJavaForText(const std::string& name, const std::string& operation,
                              const std::vector<Param>& params);

  std::mutex mutex_;
  std::map<std::string, JavaPlugin> javaPlugins_;
  std::map<int, ProtocolFactory> factories_;
  std::map<std::string, std::shared_ptr<PluginProtocol>> loaded_;
};

// The loaded plug-in of that Java class name when it is of kind T, else
// null; kept alive while the caller holds it.
template <class T>
std::shared_ptr<T> pluginOfKind(const std::string& className) {
  return std::dynamic_pointer_cast<T>(PluginManager::getInstance()->sharePlugin(className));
}

// The bridge's own debug log.
void outputLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace plugin
}  // namespace plat
