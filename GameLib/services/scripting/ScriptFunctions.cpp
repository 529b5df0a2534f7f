#include "GameLib/services/scripting/ScriptFunctions.h"

#include <lua.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/scripting/LuaConvert.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/ScriptXml.h"
#include "GameLib/services/scripting/SendLuaInfoTask.h"
#include "GameLib/services/scripting/XmppWorkLink.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/services/storage/SqliteHelper.h"

namespace zorva {

namespace {
constexpr const char* kTag = "LuaHelper";

// Text and number arguments are read as texts; anything else as empty text,
// which every consumer refuses.
std::string argText(lua_State* L, int index) {
  int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return {};
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return text ? std::string(text, strnlen(text, length)) : std::string();
}

// The table argument is the last value the script passed.
bool readTopTable(lua_State* L, LuaObject* out) { return readScriptTable(L, lua_gettop(L), out); }

void addJsonMembers(const LuaObject& object, rapidjson::Value* target,
                    rapidjson::Document::AllocatorType& a) {
  for (const auto& [key, value] : object.map) {
    Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "Key is %s", key.c_str());
    rapidjson::Value name(key.c_str(), a);
    switch (value.type) {
      case LPT_INT:
        Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "Int Value is %d", value.intValue);
        target->AddMember(name, rapidjson::Value(value.intValue), a);
        break;
      case LPT_STRING:
        Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "String Value is %s",
                                     value.stringValue.c_str());
        target->AddMember(name, rapidjson::Value(value.stringValue.c_str(), a), a);
        break;
      case LPT_BOOL:
        Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "Boolean Value is %d", value.boolValue);
        target->AddMember(name, rapidjson::Value(value.boolValue ? 1 : 0), a);
        break;
      case LPT_OBJECT: {
        rapidjson::Value nested(rapidjson::kObjectType);
        if (value.luaObject) addJsonMembers(*value.luaObject, &nested, a);
        target->AddMember(name, nested, a);
        break;
      }
      default: break;
    }
  }
}

int callOtherLuaInit(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  LuaObject params;
  if (!readTopTable(L, &params)) return 0;
  LuaParam url = params.getVal("url");
  std::string address = url.type == LPT_STRING ? url.stringValue
                        : url.type == LPT_INT  ? std::to_string(url.intValue)
                                               : std::string();
  params.removeVal("url");
  if (address.empty()) {
    Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "callOtherLuaInit param url is empty");
    return 0;
  }
  LuaManager::getInstance()->callOtherLuaInit(address, new LuaObject(params));
  return 0;
}

int getClientInfo(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  lua_pushstring(L, LuaManager::getInstance()->getClientInfo(argText(L, 1)).c_str());
  return 1;
}

int getDbSize(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  lua_pushnumber(L, SqliteHelper::getInstance()->getDbSize(argText(L, 1)));
  return 1;
}

// The upload functions take texts (numbers read as texts) and refuse
// anything else rather than guess a database or an address from it.
bool textArgs(lua_State* L, int count, std::vector<std::string>* out, const char* function) {
  for (int i = 1; i <= count; ++i) {
    int type = lua_type(L, i);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
      Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "%s: argument %d is not a text", function, i);
      return false;
    }
    out->push_back(argText(L, i));
  }
  return true;
}

int uploadDataFromAllTables(lua_State* L) {
  std::vector<std::string> args;
  if (lua_gettop(L) < 3 || !textArgs(L, 3, &args, "uploadDataFromAllTables")) return 0;
  LuaHelper::getDataAndUpload(args[0], args[1], args[2]);
  return 0;
}

int uploadData(lua_State* L) {
  std::vector<std::string> args;
  if (lua_gettop(L) < 4 || !textArgs(L, 4, &args, "uploadData")) return 0;
  LuaHelper::uploadData(args[0], args[1], args[2], args[3]);
  return 0;
}

// Hands the table to the XMPP thread, where the packet task is made and
// started; its outcome comes back on the main thread to `callbackName`.
void sendScriptPacket(LuaObject table, std::string callbackName) {
  bool handed = runOnXmppThread([table = std::move(table), callbackName](buzz::XmppClient* client) {
    if (!client) return;
    auto* task = new talk_common::SendLuaInfoTask(client);
    task->callback = [callbackName](bool ok, std::unique_ptr<LuaObject> record) {
      // Confirmed only by a success that carries a record.
      const char* status = ok && record ? "" : "Error";
      if (LuaHelper* helper = LuaHelper::luaHelper) helper->sendPacketCallback(callbackName, status);
    };
    task->SendLuaInfo("", table);
    task->Start();  // without a packet it ends at once, sending nothing
  });
  if (!handed)
    Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "sendPacketToServer: no server session");
}

// sendPacketToServer([name,] table): the table is the last argument; a text
// before it names the global that receives the status.
int sendPacketToServer(lua_State* L) {
  int top = lua_gettop(L);
  if (top < 1) return 0;
  LuaObject table;
  if (lua_type(L, top) != LUA_TTABLE || !readTopTable(L, &table)) {
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "sendPacketToServer: no usable table");
    return 0;
  }
  if (!canWriteAsXml(table)) {
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag,
                                 "sendPacketToServer: keys must be XML names, texts XML text");
    return 0;
  }
  std::string callbackName = top >= 2 && lua_type(L, 1) == LUA_TSTRING ? argText(L, 1) : "";
  sendScriptPacket(std::move(table), std::move(callbackName));
  return 0;
}

int convertTableToJsonString(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  LuaObject object;
  readTopTable(L, &object);
  rapidjson::Document document;
  document.SetObject();
  addJsonMembers(object, &document, document.GetAllocator());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  lua_pushstring(L, buffer.GetString());
  return 1;
}

template <bool (SqliteHelper::*Run)(std::string, std::string)>
int runStatement(lua_State* L) {
  if (lua_gettop(L) < 2) {
    lua_pushboolean(L, 0);
    return 1;
  }
  bool ok = (SqliteHelper::getInstance()->*Run)(argText(L, 1), argText(L, 2));
  lua_pushboolean(L, ok);
  return 1;
}

int createTableWithFields(lua_State* L) {
  if (lua_gettop(L) < 3 || lua_type(L, -1) != LUA_TTABLE) {
    lua_pushboolean(L, 0);
    return 1;
  }
  std::map<std::string, std::string> columns;
  int table = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    int keyType = lua_type(L, -2);
    int valueType = lua_type(L, -1);
    if ((keyType == LUA_TSTRING || keyType == LUA_TNUMBER) &&
        (valueType == LUA_TSTRING || valueType == LUA_TNUMBER)) {
      lua_pushvalue(L, -2);  // never convert the traversal key in place
      std::string name = lua_tostring(L, -1);
      lua_pop(L, 1);
      columns.emplace(name, argText(L, -1));
    }
    lua_pop(L, 1);
  }
  bool ok = SqliteHelper::getInstance()->createTable(argText(L, 1), argText(L, 2), columns);
  lua_pushboolean(L, ok);
  return 1;
}

int select(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  LuaObject flat;
  flat.insertVal("MapKey", LuaParam(SqliteHelper::getInstance()->select(argText(L, 1), argText(L, 2))));
  pushScriptTable(L, flat);
  return 1;
}
}  // namespace

const std::vector<ScriptFunction>& scriptFunctions() {
  static const std::vector<ScriptFunction> functions = {
      {"callOtherLuaInit", callOtherLuaInit, false},
      {"getClientInfo", getClientInfo, false},
      {"getDbSize", getDbSize, false},
      {"uploadDataFromAllTables", uploadDataFromAllTables, false},
      {"uploadData", uploadData, false},
      {"sendPacketToServer", sendPacketToServer, false},
      {"convertTableToJsonString", convertTableToJsonString, false},
      {"createTable", runStatement<&SqliteHelper::createTable>, true},
      {"createTableWithFields", createTableWithFields, true},
      {"deleteTable", runStatement<&SqliteHelper::deleteTable>, true},
      {"insert", runStatement<&SqliteHelper::insert>, true},
      {"update", runStatement<&SqliteHelper::update>, true},
      {"select", select, true},
  };
  return functions;
}

}  // namespace zorva
