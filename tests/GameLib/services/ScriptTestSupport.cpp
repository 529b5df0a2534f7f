/*
 * Answers script downloads under the test's control and runs Lua snippets on the shared state. A
 * fetch is refused, answered at once, or kept in a pending list until the test completes or
 * cancels it. The fixture drops the old script manager before installing the fake fetcher, and
 * drops the manager again before taking the fetcher away, so no manager outlives the fetcher it
 * was given. The Lua helpers leave the stack as high as they found it.
 */
#include "tests/GameLib/services/ScriptTestSupport.h"

#include <lua.hpp>

#include "platform/FileUtils.h"
#include "platform/ScriptEngine.h"

namespace scripttest {

int FakeFetcher::fetch(const std::string& url, Done done) {
  // Recorded before the refusal check, so refused addresses are listed too.
  fetched.push_back(url);
  if (refuse) return -1;
  if (answerFromCache) {
    auto it = bodies.find(url);
    done(it != bodies.end(), it != bodies.end() ? it->second : std::string());
    // Ids start at 1, so 0 never matches a pending request.
    return 0;
  }
  int id = nextId_++;
  pending.push_back({id, url, std::move(done)});
  return id;
}

void FakeFetcher::cancel(int requestId) {
  cancelled.push_back(requestId);
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->id == requestId) {
      pending.erase(it);
      return;
    }
  }
}

bool FakeFetcher::complete(const std::string& url, bool ok) {
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->url != url) continue;
    // Taken out of the list before the callback runs, because a callback that calls fetch() or
    // cancel() would invalidate the iterator.
    Pending p = std::move(*it);
    pending.erase(it);
    auto body = bodies.find(url);
    bool served = ok && body != bodies.end();
    p.done(served, served ? body->second : std::string());
    return true;
  }
  return false;
}

void FakeFetcher::completeAll() {
  // Requests that callbacks add meanwhile are answered as well.
  while (!pending.empty()) {
    std::string url = pending.front().url;  // complete() erases the entry
    complete(url);
  }
}

void ScriptTest::SetUp() {
  home = std::make_unique<testsupport::TestHome>();
  plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
  zorva::LuaManager::destruct();
  zorva::setScriptFetcher(&fetcher);
  zorva::LuaManager::getInstance()->fillWhiteListedServers({"scripts.example.com"});
}

void ScriptTest::TearDown() {
  zorva::LuaManager::destruct();
  zorva::setScriptFetcher(nullptr);
  home.reset();
}

bool ScriptTest::loadOwnScript(zorva::LuaHelper& helper) {
  // Stays false unless the callback runs before initializeLua() returns.
  bool ok = false;
  helper.initializeLua(zorva::Info{zorva::LuaHelper::kOwnScriptName, "", ""},
                       [&](bool result) { ok = result; });
  return ok;
}

std::string ScriptTest::writeScript(const std::string& name, const std::string& text) {
  testsupport::writeWholeFile(home->file(name), text);
  return home->file(name);
}

void ScriptTest::runLua(const std::string& text) {
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  int top = lua_gettop(L);
  if (luaL_dostring(L, text.c_str()) != 0) ADD_FAILURE() << lua_tostring(L, -1);
  lua_settop(L, top);
}

int ScriptTest::globalInt(const char* name) {
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  lua_getglobal(L, name);
  int value = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return value;
}

std::string ScriptTest::globalText(const char* name) {
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  lua_getglobal(L, name);
  const char* text = lua_tostring(L, -1);
  // Copied before the pop, after which Lua may free the text.
  std::string value = text ? text : "";
  lua_pop(L, 1);
  return value;
}

int ScriptTest::stackTop() { return lua_gettop(plat::ScriptEngine::getInstance()->getLuaState()); }

}  // namespace scripttest
