// Stand-in for the engine's script engine: one process-wide Lua state, a list
// of folders to find scripts in, and loading or executing a script file.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace plat {

class ScriptEngine {
 public:
  // The one engine of the process; its state lives until the process ends.
  static ScriptEngine* getInstance();

  lua_State* getLuaState();

  // The engine that scripts run on (there is only ever this one).
  static void setActive(ScriptEngine* engine);
  static ScriptEngine* getActive();

  void addSearchPath(const std::string& folder);
  // A name with a "/" is taken as it is; a bare name is looked up in the
  // engine's folders first, then in the file utilities' search paths. Empty
  // when no readable file is found.
  std::string fullPathForScript(const std::string& name) const;

  // Compiles a script and leaves its chunk on the stack (returns true), or
  // leaves nothing and sets `error` (returns false).
  bool loadScriptFile(const std::string& name, std::string* error);
  bool loadScriptBuffer(const std::string& bytes, const std::string& chunkName,
                        std::string* error);
  // Compiles and runs a script file; false with `error` on any failure.
  bool executeScriptFile(const std::string& name, std::string* error = nullptr);

 private:
  ScriptEngine();
  lua_State* state_ = nullptr;
  std::vector<std::string> searchPaths_;
};

}  // namespace plat
