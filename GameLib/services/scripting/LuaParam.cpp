#include "GameLib/services/scripting/LuaParam.h"

#include <utility>

namespace zorva {

LuaParam::LuaParam(bool value) : type(LPT_BOOL), boolValue(value) {}
LuaParam::LuaParam(int value) : type(LPT_INT), intValue(value) {}
LuaParam::LuaParam(const char* text) : type(LPT_STRING), stringValue(text) {}
LuaParam::LuaParam(std::vector<std::string> list)
    : type(LPT_STRING_LIST), stringListValue(std::move(list)) {}
LuaParam::LuaParam(std::map<std::string, LuaParam> map) : type(LPT_MAP), mapValue(std::move(map)) {}
LuaParam::LuaParam(LuaObject* object) : type(LPT_OBJECT), luaObject(object) {}
LuaParam::LuaParam(const LuaParam* other) : LuaParam(*other) {}

namespace {
// Copies entries, giving every nested table a deep copy of its own.
void copyEntries(const std::map<std::string, LuaParam>& from, std::map<std::string, LuaParam>* to) {
  for (const auto& [key, value] : from) {
    LuaParam copy(value);
    if (copy.type == LPT_OBJECT && copy.luaObject) copy.luaObject = new LuaObject(*copy.luaObject);
    to->emplace(key, std::move(copy));
  }
}
}  // namespace

LuaObject::LuaObject(const LuaObject* other) : LuaObject(*other) {}

LuaObject::LuaObject(const LuaObject& other) : error(other.error) { copyEntries(other.map, &map); }

LuaObject& LuaObject::operator=(const LuaObject& other) {
  if (this == &other) return *this;
  std::map<std::string, LuaParam> fresh;
  copyEntries(other.map, &fresh);
  clear();
  error = other.error;
  map = std::move(fresh);
  return *this;
}

LuaObject::~LuaObject() { clear(); }

void LuaObject::clear() {
  for (auto& [key, value] : map)
    if (value.type == LPT_OBJECT) delete value.luaObject;
  map.clear();
}

void LuaObject::insertVal(const std::string& key, const LuaParam& value) {
  bool inserted = map.emplace(key, value).second;
  // The nested table was handed over; one that finds no place is not kept.
  if (!inserted && value.type == LPT_OBJECT && value.luaObject != map[key].luaObject)
    delete value.luaObject;
}

void LuaObject::setMap(const std::map<std::string, LuaParam>& entries) {
  std::map<std::string, LuaParam> fresh;
  copyEntries(entries, &fresh);
  clear();
  map = std::move(fresh);
}

LuaParam LuaObject::getVal(const std::string& key) const {
  auto it = map.find(key);
  return it == map.end() ? LuaParam() : it->second;
}

bool LuaObject::removeVal(const std::string& key) {
  auto it = map.find(key);
  if (it == map.end()) return false;
  if (it->second.type == LPT_OBJECT) delete it->second.luaObject;
  map.erase(it);
  return true;
}

}  // namespace zorva
