// The native functions stored as globals for scripts after a script has run.
#pragma once

#include <vector>

struct lua_State;

namespace zorva {

struct ScriptFunction {
  const char* name;
  int (*function)(lua_State*);
  bool database;  // registered by registerDbFunctions
};

// In registration order.
const std::vector<ScriptFunction>& scriptFunctions();

}  // namespace zorva
