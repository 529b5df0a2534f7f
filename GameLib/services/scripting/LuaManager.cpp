#include "GameLib/services/scripting/LuaManager.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/scripting/ScriptUrl.h"
#include "GameLib/services/scripting/ScriptXml.h"
#include "GameLib/xmpp/QName.h"

namespace zorva {

LuaManager* LuaManager::instance_ = nullptr;

namespace {
LuaManager::ClientInfoSource& clientInfoSource() {
  static LuaManager::ClientInfoSource source;
  return source;
}

std::string lowerCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

void LuaManager::setClientInfoSource(ClientInfoSource source) {
  clientInfoSource() = std::move(source);
}

LuaManager* LuaManager::getInstance() {
  if (!instance_) instance_ = new LuaManager();
  return instance_;
}

void LuaManager::destruct() {
  delete instance_;
  instance_ = nullptr;
}

LuaManager::LuaManager() {
  std::map<std::string, std::string> facts;
  if (clientInfoSource()) facts = clientInfoSource()();
  clientInfo["userId"] = facts["userId"];
  clientInfo["androidId"] = facts["androidId"];
}

LuaManager::~LuaManager() {
  for (auto& [url, helper] : luaHelpers) delete helper;
  for (LuaHelper* helper : loading_) delete helper;
}

namespace {
void appendEntries(buzz::XmlElement* parent, const std::string& ns, const LuaObject& object) {
  for (const auto& [key, value] : object.map) {
    auto* element = new buzz::XmlElement(buzz::QName(false, ns, key), true);
    parent->AddElement(element);
    switch (value.type) {
      case LPT_BOOL: element->SetBodyText(value.boolValue ? "1" : "0"); break;
      case LPT_INT: element->SetBodyText(std::to_string(value.intValue)); break;
      case LPT_STRING:
        if (!value.stringValue.empty()) element->SetBodyText(value.stringValue);
        break;
      case LPT_OBJECT:
        if (value.luaObject) appendEntries(element, ns, *value.luaObject);
        break;
      default: break;  // lists, maps and no value give an empty element
    }
  }
}
}  // namespace

void LuaManager::dropLoading(LuaHelper* helper) {
  if (loading_.erase(helper)) delete helper;
}

void LuaManager::initializeLua(std::string url, std::function<void(bool)> callback) {
  auto it = luaHelpers.find(url);
  if (it != luaHelpers.end() && it->second->isLuaInitialized()) {
    if (callback) callback(true);
    return;
  }
  LuaHelper* helper = it != luaHelpers.end() ? it->second : nullptr;
  if (!helper) {
    helper = new LuaHelper();
    loading_.insert(helper);
  }
  initializeLuaHelper(helper, std::move(url), std::move(callback));
}

void LuaManager::initializeLuaHelper(LuaHelper* helper, std::string url,
                                     std::function<void(bool)> callback) {
  if (url != LuaHelper::kOwnScriptName && !isServerWhiteListed(url)) {
    dropLoading(helper);
    if (callback) callback(false);
    return;
  }
  helper->initializeLua(Info{url, "", ""}, [this, helper, url, callback](bool ok) {
    if (ok && loading_.count(helper)) {
      loading_.erase(helper);
      // When another context finished first for this address, it stays.
      if (!luaHelpers.emplace(url, helper).second) delete helper;
    } else if (!ok) {
      dropLoading(helper);
    }
    if (callback) callback(ok);
  });
}

// The host is the text after "https://" up to the first "/", ":" or "?",
// compared as it stands; any port will do. The transfer must then read the
// same host from the address, so user info or an escape that sends the
// fetch elsewhere ("https://listed:x@other/") is refused.
bool LuaManager::isServerWhiteListed(std::string url) {
  static const std::string kScheme = "https://";
  if (url.compare(0, kScheme.size(), kScheme) != 0) return false;
  const size_t end = url.find_first_of("/:?", kScheme.size());
  const std::string host = url.substr(kScheme.size(), end == std::string::npos ? end : end - kScheme.size());
  if (std::find(whiteListedServers.begin(), whiteListedServers.end(), host) == whiteListedServers.end())
    return false;
  ScriptServer server;
  return parseScriptServer(url, &server) && server.host == lowerCased(host);
}

void LuaManager::fillWhiteListedServers(std::vector<std::string> servers) {
  whiteListedServers = std::move(servers);
}

LuaHelper* LuaManager::getLuaHelper(std::string url) {
  auto it = luaHelpers.find(url);
  return it == luaHelpers.end() ? nullptr : it->second;
}

bool LuaManager::isLuaInitialized(std::string url) {
  LuaHelper* helper = getLuaHelper(url);
  return helper && helper->isLuaInitialized();
}

std::string LuaManager::getClientInfo(std::string key) {
  auto it = clientInfo.find(key);
  return it == clientInfo.end() ? std::string() : it->second;
}

void LuaManager::callOtherLuaInit(std::string url, LuaObject* params) {
  std::shared_ptr<LuaObject> owned(params);
  if (LuaHelper* helper = getLuaHelper(url)) {
    LuaParam arg(owned.get());
    helper->callLuaFuncWithParam("init", std::vector<LuaParam*>{&arg});
    return;
  }
  initializeLua(url, [this, url, owned](bool ok) {
    if (!ok) return;
    if (LuaHelper* helper = getLuaHelper(url)) {
      LuaParam arg(owned.get());
      helper->callLuaFuncWithParam("init", std::vector<LuaParam*>{&arg});
    }
  });
}

Response LuaManager::callLuaFuncWithParam(std::string url, const char* functionName,
                                          LuaParam* first, ...) {
  std::vector<LuaParam*> args;
  va_list list;
  va_start(list, first);
  for (LuaParam* p = first; p != nullptr; p = va_arg(list, LuaParam*)) args.push_back(p);
  va_end(list);
  LuaHelper* helper = getLuaHelper(url);
  if (!helper) {
    Response response;
    response.isError = true;
    response.errorMessage = "LuaFile not initialized yet";
    return response;
  }
  return helper->callLuaFuncWithParam(functionName, args);
}

std::unique_ptr<buzz::XmlElement> LuaManager::getXmlFromLuaObject(std::string ns, LuaObject object) {
  if (!canWriteAsXml(object)) return nullptr;
  auto luaData = std::make_unique<buzz::XmlElement>(buzz::QName(ns, "luaData"), true);
  appendEntries(luaData.get(), ns, object);
  return luaData;
}

bool LuaManager::getXmlFromLuaObject(buzz::XmlElement* parent, std::string ns, LuaObject object) {
  if (!parent || !canWriteAsXml(object)) return false;
  appendEntries(parent, ns, object);
  return true;
}

void LuaManager::registerCppFunction(std::string url, std::string name,
                                     int (*function)(lua_State*)) {
  if (LuaHelper* helper = getLuaHelper(url)) helper->registerCppFunction(std::move(name), function);
}

}  // namespace zorva
