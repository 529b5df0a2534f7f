#include "platform/ScriptEngine.h"

#include <lua.hpp>

#include "platform/FileUtils.h"

namespace plat {

namespace {
ScriptEngine* g_active = nullptr;

std::string popError(lua_State* L) {
  const char* text = lua_tostring(L, -1);
  std::string message = text ? text : "unknown script error";
  lua_pop(L, 1);
  return message;
}
}  // namespace

ScriptEngine* ScriptEngine::getInstance() {
  static ScriptEngine* engine = new ScriptEngine();
  return engine;
}

ScriptEngine::ScriptEngine() {
  state_ = luaL_newstate();
  luaL_openlibs(state_);
}

lua_State* ScriptEngine::getLuaState() { return state_; }

void ScriptEngine::setActive(ScriptEngine* engine) { g_active = engine; }
ScriptEngine* ScriptEngine::getActive() { return g_active; }

void ScriptEngine::addSearchPath(const std::string& folder) {
  if (folder.empty()) return;
  std::string f = folder.back() == '/' ? folder : folder + "/";
  for (const auto& p : searchPaths_)
    if (p == f) return;
  searchPaths_.push_back(f);
}

std::string ScriptEngine::fullPathForScript(const std::string& name) const {
  if (name.empty()) return {};
  FileUtils* files = FileUtils::getInstance();
  if (name.find('/') != std::string::npos) return files->isFileExist(name) ? name : std::string();
  for (const auto& folder : searchPaths_)
    if (files->isFileExist(folder + name)) return folder + name;
  return files->fullPathForFilename(name);
}

bool ScriptEngine::loadScriptFile(const std::string& name, std::string* error) {
  std::string path = fullPathForScript(name);
  std::string bytes;
  if (path.empty() || !FileUtils::getInstance()->readFile(path, &bytes)) {
    if (error) *error = "cannot open script " + name;
    return false;
  }
  return loadScriptBuffer(bytes, "@" + path, error);
}

bool ScriptEngine::loadScriptBuffer(const std::string& bytes, const std::string& chunkName,
                                    std::string* error) {
  // Text only: precompiled bytecode is not verified by the loader.
  if (!bytes.empty() && bytes[0] == LUA_SIGNATURE[0]) {
    if (error) *error = "binary chunks are not accepted";
    return false;
  }
  if (luaL_loadbuffer(state_, bytes.data(), bytes.size(), chunkName.c_str()) != 0) {
    std::string message = popError(state_);
    if (error) *error = message;
    return false;
  }
  return true;
}

bool ScriptEngine::executeScriptFile(const std::string& name, std::string* error) {
  if (!loadScriptFile(name, error)) return false;
  if (lua_pcall(state_, 0, 0, 0) != 0) {
    std::string message = popError(state_);
    if (error) *error = message;
    return false;
  }
  return true;
}

}  // namespace plat
