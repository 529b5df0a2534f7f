// Values that cross between native code and scripts: one typed value
// (LuaParam) and a script table seen from native code (LuaObject).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zorva {

enum LuaParamType {
  LPT_NONE = 0,
  LPT_BOOL = 1,
  LPT_INT = 2,
  LPT_STRING = 3,
  LPT_STRING_LIST = 4,
  LPT_OBJECT = 5,
  LPT_MAP = 6,
};

class LuaObject;

// Only the field named by `type` is meaningful. A LuaParam never owns the
// object `luaObject` points to.
class LuaParam {
 public:
  LuaParam() = default;
  explicit LuaParam(bool value);
  explicit LuaParam(int value);
  explicit LuaParam(const char* text);  // copied up to its zero byte; not null
  explicit LuaParam(std::vector<std::string> list);
  explicit LuaParam(std::map<std::string, LuaParam> map);
  explicit LuaParam(LuaObject* object);
  explicit LuaParam(const LuaParam* other);
  LuaParam(const LuaParam&) = default;
  LuaParam& operator=(const LuaParam&) = default;
  // Moves leave `luaObject` as it was: a LuaParam never owns it.
  LuaParam(LuaParam&&) = default;
  LuaParam& operator=(LuaParam&&) = default;

  std::map<std::string, LuaParam> getMapValue() const { return mapValue; }

  LuaParamType type = LPT_NONE;
  bool boolValue = false;
  int intValue = 0;
  std::string stringValue;
  std::vector<std::string> stringListValue;
  std::map<std::string, LuaParam> mapValue;
  LuaObject* luaObject = nullptr;
};

// Entries ordered by key bytes. Owns every object its kind-5 entries point to.
class LuaObject {
 public:
  LuaObject() = default;
  explicit LuaObject(bool error) : error(error) {}
  explicit LuaObject(const LuaObject* other);
  LuaObject(const LuaObject& other);
  LuaObject& operator=(const LuaObject& other);
  ~LuaObject();

  bool isError() const { return error; }
  // Adds only when the key is absent; a kind-5 value is handed over to this
  // object even when the key was present (it is then destroyed).
  void insertVal(const std::string& key, const LuaParam& value);
  // Replaces every entry with copies (nested tables deep-copied).
  void setMap(const std::map<std::string, LuaParam>& entries);
  // A copy; kind-5 entries point to objects still owned by this one.
  std::map<std::string, LuaParam> getMap() const { return map; }
  LuaParam getVal(const std::string& key) const;
  // Removes an entry (destroying a nested table it owns); false when absent.
  bool removeVal(const std::string& key);
  void clear();

  bool error = false;
  std::map<std::string, LuaParam> map;
};

}  // namespace zorva
