// The process-wide registry of script contexts, keyed by the address each
// script was loaded from; it also decides which addresses may be loaded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/xmpp/XmlElement.h"

namespace zorva {

class LuaManager {
 public:
  // Facts offered to scripts ("userId", "androidId"), asked for once when the
  // manager is created. The device bridge installs it at start-up.
  using ClientInfoSource = std::function<std::map<std::string, std::string>()>;
  static void setClientInfoSource(ClientInfoSource source);

  static constexpr const char* kServersKey = "lua_servers";
  static constexpr const char* kDefaultServers = "scripts.tivoka.example,cdn.zorvacdn.example";

  static LuaManager* getInstance();
  static void destruct();

  // Makes sure a context for `url` has run its script, then calls back.
  void initializeLua(std::string url, std::function<void(bool)> callback);
  void initializeLuaHelper(LuaHelper* helper, std::string url, std::function<void(bool)> callback);

  // True only for "https://" + a listed host (+ port, path); the host is
  // compared as it stands. The list starts as the setting kServersKey (hosts
  // separated by commas), else kDefaultServers.
  bool isServerWhiteListed(std::string url);
  void fillWhiteListedServers(std::vector<std::string> servers);

  LuaHelper* getLuaHelper(std::string url);
  bool isLuaInitialized(std::string url);
  std::string getClientInfo(std::string key);
  // Takes over `params`.
  void callOtherLuaInit(std::string url, LuaObject* params);
  Response callLuaFuncWithParam(std::string url, const char* functionName, LuaParam* first, ...);
  void registerCppFunction(std::string url, std::string name, int (*function)(lua_State*));

  // The `luaData` element of a script table in namespace `ns`: one element
  // per entry in key order, named by the key, every element declaring `ns`
  // as its default namespace. Null for a table that cannot be written as XML
  // (canWriteAsXml).
  std::unique_ptr<buzz::XmlElement> getXmlFromLuaObject(std::string ns, LuaObject object);
  // Appends the entries' elements to `parent`; false, with nothing added,
  // for a table that cannot be written as XML.
  bool getXmlFromLuaObject(buzz::XmlElement* parent, std::string ns, LuaObject object);

  std::map<std::string, LuaHelper*> luaHelpers;
  std::map<std::string, std::string> clientInfo;
  std::vector<std::string> whiteListedServers;

 private:
  LuaManager();
  ~LuaManager();
  void dropLoading(LuaHelper* helper);

  // Contexts whose first load is still under way (not yet registered).
  std::set<LuaHelper*> loading_;
  static LuaManager* instance_;
};

}  // namespace zorva
