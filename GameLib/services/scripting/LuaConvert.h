// Conversions between script tables on the stack and LuaObject / LuaParam.
#pragma once

#include <cstddef>
#include <string>

#include "GameLib/services/scripting/LuaParam.h"

struct lua_State;

namespace zorva {

// Nested tables deeper than this are refused rather than followed.
constexpr int kMaxScriptTableDepth = 32;

// Reads the table at `index` into `out` (which starts empty). Keys become
// texts, numbers 32-bit integers truncated toward zero. A table that contains
// itself, or nests deeper than the limit, is refused: `out` is left empty with
// its error mark set and false is returned. The stack is left as it was.
bool readScriptTable(lua_State* L, int index, LuaObject* out);

// Pushes `object` as a new table (lists flattened under key + counter, maps
// merged into the table itself).
void pushScriptTable(lua_State* L, const LuaObject& object);

// Pushes the table that a LuaObject holding only the list `key` of the
// numbers as decimal texts is written as: one entry per number under `key`
// and the list counter.
void pushNumberListTable(lua_State* L, const std::string& key, const int* values, size_t count);

// Pushes a call argument: nil, boolean, integer, text or table. Lists and
// maps are not call arguments: they give nil and false.
bool pushScriptArgument(lua_State* L, const LuaParam& value);

// A number, or a text the script engine reads as a number, as a 32-bit
// integer truncated toward zero and saturated at the limits.
bool readScriptInteger(lua_State* L, int index, int* out);

}  // namespace zorva
