#include "GameLib/services/scripting/LuaConvert.h"

#include <lua.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace zorva {

namespace {
// One counter for every list element ever written, by any call; never reset.
int g_listCounter = 1;

int truncateToInt(lua_Number n) {
  if (std::isnan(n)) return 0;
  if (n >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (n <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<int>(n);  // truncates toward zero
}

bool readTableAt(lua_State* L, int index, LuaObject* out, int depth,
                 std::set<const void*>* path) {
  if (depth > kMaxScriptTableDepth) return false;
  const void* identity = lua_topointer(L, index);
  if (!path->insert(identity).second) return false;  // contains itself
  if (!lua_checkstack(L, 4)) return false;
  int table = index < 0 ? lua_gettop(L) + index + 1 : index;
  bool ok = true;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    // Key at -2, value at -1; the traversal key itself must stay untouched.
    int keyType = lua_type(L, -2);
    std::string key;
    if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
      lua_pushvalue(L, -2);
      const char* text = lua_tostring(L, -1);
      key = text ? text : "";
      lua_pop(L, 1);
    } else {
      lua_pop(L, 1);
      continue;  // boolean or table keys are not carried
    }
    int valueType = lua_type(L, -1);
    int number = 0;
    if (readScriptInteger(L, -1, &number)) {
      out->insertVal(key, LuaParam(number));
    } else if (valueType == LUA_TSTRING) {
      out->insertVal(key, LuaParam(lua_tostring(L, -1)));
    } else if (valueType == LUA_TBOOLEAN) {
      out->insertVal(key, LuaParam(lua_toboolean(L, -1) != 0));
    } else if (valueType == LUA_TTABLE) {
      auto* nested = new LuaObject();
      if (!readTableAt(L, lua_gettop(L), nested, depth + 1, path)) {
        delete nested;
        ok = false;  // the caller restores the stack
        break;
      }
      out->insertVal(key, LuaParam(nested));
    }
    lua_pop(L, 1);
  }
  path->erase(identity);
  return ok;
}

// Writes `count` list elements into the table at `table`: the element pushed
// by `pushValue(i)` under `key` followed by the next value of the counter.
// Lists are the hot part of the offline engine's calls (every card on the
// table, a few hundred per bot move), so the numbered key is built in place.
template <class PushValue>
void setNumberedEntries(lua_State* L, int table, const std::string& key, size_t count,
                        PushValue pushValue) {
  if (count == 0) return;
  char small[64];
  std::string large;
  const size_t room = key.size() + 16;
  char* numbered = small;
  if (room > sizeof small) {
    large.resize(room);
    numbered = large.data();
  }
  std::memcpy(numbered, key.data(), key.size());
  char* digits = numbered + key.size();
  char* end = std::to_chars(digits, numbered + room, g_listCounter).ptr;
  for (size_t i = 0; i < count; ++i) {
    lua_pushlstring(L, numbered, static_cast<size_t>(end - numbered));
    pushValue(i);
    lua_rawset(L, table);  // a new table has no metamethods
    // The next number, counted on in its decimal text (one more digit
    // only when every digit was a 9).
    ++g_listCounter;
    char* d = end;
    while (d > digits && *(d - 1) == '9') *--d = '0';
    if (d > digits)
      ++*(d - 1);
    else
      end = std::to_chars(digits, numbered + room, g_listCounter).ptr;
  }
}

void pushTableAt(lua_State* L, const LuaObject& object, int depth) {
  luaL_checkstack(L, 4, "script table nests too deep");
  // Sized up front: lists become one entry per element.
  int entries = 0;
  for (const auto& [key, value] : object.map)
    entries += value.type == LPT_STRING_LIST ? static_cast<int>(value.stringListValue.size())
               : value.type == LPT_MAP      ? static_cast<int>(value.mapValue.size())
                                            : 1;
  lua_createtable(L, 0, entries);
  int table = lua_gettop(L);
  for (const auto& [key, value] : object.map) {
    switch (value.type) {
      case LPT_STRING_LIST:
        setNumberedEntries(L, table, key, value.stringListValue.size(), [&](size_t i) {
          lua_pushstring(L, value.stringListValue[i].c_str());
        });
        break;
      case LPT_MAP:
        for (const auto& [innerKey, inner] : value.mapValue) {
          lua_pushstring(L, innerKey.c_str());
          if (inner.type == LPT_BOOL || inner.type == LPT_INT || inner.type == LPT_STRING)
            pushScriptArgument(L, inner);
          else
            lua_pushnil(L);
          lua_settable(L, table);
        }
        break;
      case LPT_OBJECT:
        lua_pushstring(L, key.c_str());
        if (value.luaObject)
          pushTableAt(L, *value.luaObject, depth + 1);
        else
          lua_pushnil(L);
        lua_settable(L, table);
        break;
      default:
        lua_pushstring(L, key.c_str());
        pushScriptArgument(L, value);  // kind 0 is nil: the key gets no entry
        lua_settable(L, table);
        break;
    }
  }
}
}  // namespace

namespace {
// The decimal texts of small numbers (card values), kept in the registry:
// each list element is then one array read instead of a string lookup.
constexpr int kCachedDecimals = 64;
const char kDecimalsKey = 0;

int pushCachedDecimals(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kDecimalsKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return lua_gettop(L);
  lua_pop(L, 1);
  lua_createtable(L, kCachedDecimals, 0);
  for (int i = 0; i < kCachedDecimals; ++i) {
    char text[4];
    const char* end = std::to_chars(text, text + sizeof text, i).ptr;
    lua_pushlstring(L, text, static_cast<size_t>(end - text));
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushlightuserdata(L, const_cast<char*>(&kDecimalsKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return lua_gettop(L);
}
}  // namespace

void pushNumberListTable(lua_State* L, const std::string& key, const int* values, size_t count) {
  luaL_checkstack(L, 4, "no room for a list table");
  const int decimals = pushCachedDecimals(L);
  lua_createtable(L, 0, static_cast<int>(count));
  const int table = lua_gettop(L);
  setNumberedEntries(L, table, key, count, [&](size_t i) {
    const int value = values[i];
    if (value >= 0 && value < kCachedDecimals) {
      lua_rawgeti(L, decimals, value + 1);
      return;
    }
    char text[16];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    lua_pushlstring(L, text, static_cast<size_t>(end - text));
  });
  lua_remove(L, decimals);
}

bool readScriptInteger(lua_State* L, int index, int* out) {
  int type = lua_type(L, index);
  if (type != LUA_TNUMBER && !(type == LUA_TSTRING && lua_isnumber(L, index))) return false;
  *out = truncateToInt(lua_tonumber(L, index));
  return true;
}

bool readScriptTable(lua_State* L, int index, LuaObject* out) {
  if (lua_type(L, index) != LUA_TTABLE) return false;
  int top = lua_gettop(L);
  std::set<const void*> path;
  bool ok = readTableAt(L, index, out, 1, &path);
  lua_settop(L, top);
  if (!ok) {
    out->clear();
    out->error = true;
  }
  return ok;
}

void pushScriptTable(lua_State* L, const LuaObject& object) { pushTableAt(L, object, 1); }

bool pushScriptArgument(lua_State* L, const LuaParam& value) {
  switch (value.type) {
    case LPT_NONE: lua_pushnil(L); return true;
    case LPT_BOOL: lua_pushboolean(L, value.boolValue); return true;
    case LPT_INT: lua_pushinteger(L, value.intValue); return true;
    case LPT_STRING: lua_pushstring(L, value.stringValue.c_str()); return true;
    case LPT_OBJECT:
      if (value.luaObject) pushScriptTable(L, *value.luaObject);
      else lua_pushnil(L);
      return true;
    default: lua_pushnil(L); return false;
  }
}

}  // namespace zorva
