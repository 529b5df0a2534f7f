#include "GameLib/services/scripting/LuaHelper.h"

#include <lua.hpp>

#include <cstdarg>
#include <iterator>
#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/scripting/LuaConvert.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/ScriptDigest.h"
#include "GameLib/services/scripting/ScriptFunctions.h"
#include "GameLib/services/storage/SqliteHelper.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/ScriptEngine.h"

namespace zorva {

plat::ScriptEngine* engine = nullptr;
lua_State* luaState = nullptr;
LuaHelper* LuaHelper::luaHelper = nullptr;

namespace {
constexpr const char* kTag = "LuaHelper";

#define LUA_LOG(...) Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, __VA_ARGS__)

std::vector<LuaParam*> collectArgs(LuaParam* first, va_list args) {
  std::vector<LuaParam*> out;
  for (LuaParam* p = first; p != nullptr; p = va_arg(args, LuaParam*)) out.push_back(p);
  return out;
}

std::string popErrorText(lua_State* L) {
  const char* text = lua_tostring(L, -1);
  std::string message = text ? text : "script error without a message";
  lua_pop(L, 1);
  return message;
}

// The script engine's compiler keeps a trace for every path that got hot, and
// branchy code such as a bot's choice grows side traces (one per exit taken
// often enough) for thousands of games, each with its records and machine
// code, until the default ceiling of a thousand traces flushes them all. Few
// side traces per trace keep what a script's hot paths need small and soon
// complete; the ceilings bound what any script can keep: one that needs more
// is flushed and compiled again, which costs time, not memory.
constexpr const char* kTraceLimits[] = {"maxside=20", "maxtrace=600", "maxmcode=256"};

void boundCompiledTraces(lua_State* L) {
  const int top = lua_gettop(L);
  lua_getglobal(L, "jit");
  if (lua_istable(L, -1)) lua_getfield(L, -1, "opt");
  if (lua_istable(L, -1)) lua_getfield(L, -1, "start");
  if (!lua_isfunction(L, -1)) {
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "the script engine has no compiler options");
    lua_settop(L, top);
    return;
  }
  for (const char* limit : kTraceLimits) lua_pushstring(L, limit);
  if (lua_pcall(L, static_cast<int>(std::size(kTraceLimits)), 0, 0) != 0)
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "compiler limits refused: %s", popErrorText(L).c_str());
  lua_settop(L, top);
}
}  // namespace

LuaHelper::LuaHelper() { luaHelper = this; }

LuaHelper::~LuaHelper() {
  *alive_ = false;
  cancelDownloads();
  callback = nullptr;
  waiting_.clear();
  if (luaHelper == this) luaHelper = nullptr;
}

lua_State* LuaHelper::state() {
  if (!engine) {
    engine = plat::ScriptEngine::getInstance();
    boundCompiledTraces(engine->getLuaState());
  }
  luaState = engine->getLuaState();
  return luaState;
}

void LuaHelper::cancelDownloads() {
  ScriptFetcher* fetcher = getScriptFetcher();
  std::vector<int> ids;
  ids.swap(requestIds);
  if (!fetcher) return;
  for (int id : ids) fetcher->cancel(id);
}

void LuaHelper::initializeLua(Info info, std::function<void(bool)> done) {
  LUA_LOG("initializeLua,...1");
  if (initialized) {
    if (done) done(true);
    return;
  }
  if (callback) {  // a load is under way: wait for its outcome
    if (done) waiting_.push_back(std::move(done));
    return;
  }
  callback = done ? std::move(done) : std::function<void(bool)>([](bool) {});
  LUA_LOG("executeDownloadCallback,...2 %s", info.url.c_str());

  if (info.url == kOwnScriptName) {
    initializeLua(info.url);  // the app's own file: its outcome is not examined
    initialized = true;
    finishLoad(true);
    return;
  }

  // Scripts come only from an allowed https server; any other address is
  // refused as the web services refuse a download.
  LuaManager* manager = LuaManager::getInstance();
  if (!manager->isServerWhiteListed(info.url) ||
      (!info.secondUrl.empty() && !manager->isServerWhiteListed(info.secondUrl))) {
    LUA_LOG("script address refused: %s", info.url.c_str());
    abandonLoad();
    return;
  }

  unsigned generation = ++loadGeneration_;
  downloadsLeft_ = info.secondUrl.empty() ? 1 : 2;
  firstBody_.clear();
  std::weak_ptr<bool> alive = alive_;
  auto stillThisLoad = [this, alive, generation] {
    return !alive.expired() && *alive.lock() && loadGeneration_ == generation && callback;
  };

  auto onFile = [this, info, stillThisLoad](bool first, bool ok, const std::string& body) {
    if (!stillThisLoad()) return;
    if (!ok) {
      LUA_LOG(first ? "downloadLuaScript,...2.2" : "initializeLua,...4");
      executeDownloadCallback(false, info);
      return;
    }
    LUA_LOG(first ? "downloadLuaScript,...2.1" : "initializeLua,...2");
    if (first) firstBody_ = body;
    if (--downloadsLeft_ == 0) executeDownloadCallback(true, info);
  };

  std::vector<std::string> urls{info.url};
  if (!info.secondUrl.empty()) urls.push_back(info.secondUrl);
  for (size_t i = 0; i < urls.size(); ++i) {
    bool first = i == 0;
    int id = downloadLuaScript(urls[i], [onFile, first](bool ok, const std::string& body) {
      onFile(first, ok, body);
    });
    // The completion may already have run (and even destroyed this context).
    if (!stillThisLoad()) return;
    if (id < 0) {
      abandonLoad();
      return;
    }
  }
}

int LuaHelper::downloadLuaScript(std::string url, ScriptFetcher::Done handler) {
  LUA_LOG("downloadLuaScript");
  ScriptFetcher* fetcher = getScriptFetcher();
  if (!fetcher || !LuaManager::getInstance()->isServerWhiteListed(url)) return -1;
  auto requestId = std::make_shared<int>(0);
  std::weak_ptr<bool> alive = alive_;
  int id = fetcher->fetch(url, [this, alive, requestId, handler](bool ok, const std::string& body) {
    if (alive.expired() || !*alive.lock()) return;
    LUA_LOG("downloadLuaScript....1.212");
    for (auto it = requestIds.rbegin(); it != requestIds.rend(); ++it) {
      if (*it == *requestId) {
        requestIds.erase(std::next(it).base());
        break;
      }
    }
    if (handler) handler(ok, body);
  });
  if (id > 0 && !alive.expired()) {
    *requestId = id;
    requestIds.push_back(id);
  }
  return id;
}

void LuaHelper::executeDownloadCallback(bool ok, Info info) {
  LUA_LOG("executeDownloadCallback,...1");
  if (!callback) return;  // finished already
  ++loadGeneration_;      // late answers of this load are ignored
  cancelDownloads();
  std::string body;
  body.swap(firstBody_);
  if (ok && !info.hash.empty() && !scriptMatchesHash(body, info.hash)) {
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "script does not match its hash: %s",
                                 info.url.c_str());
    ok = false;
  }
  // The bytes that were checked are the bytes that run. One that does not
  // compile or run leaves none of its globals behind.
  if (ok) ok = runScriptBytes(body, "@" + info.url);
  if (!ok) {
    LUA_LOG("executeDownloadCallback,...2");
    initializeLua(std::string(kOwnScriptName));
  }
  initialized = true;
  finishLoad(true);
}

void LuaHelper::abandonLoad() {
  ++loadGeneration_;  // late answers of this load are ignored
  cancelDownloads();
  firstBody_.clear();
  callback = nullptr;
  waiting_.clear();
}

void LuaHelper::finishLoad(bool ok) {
  std::function<void(bool)> done;
  done.swap(callback);
  std::vector<std::function<void(bool)>> others;
  others.swap(waiting_);
  // From here on `this` may be destroyed by any of the callbacks.
  if (done) done(ok);
  for (auto& other : others) other(ok);
}

bool LuaHelper::initializeLua(std::string path) {
  state();
  plat::ScriptEngine::setActive(engine);
  size_t slash = path.rfind('/');
  engine->addSearchPath(slash == std::string::npos ? path : path.substr(0, slash));
  std::string error;
  bool ok = engine->loadScriptFile(path, &error) && runChunkKeepingGlobalsOnFailure(path);
  if (!error.empty())
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "Actual Error is %s", error.c_str());
  registerCppFunction();
  registerDbFunctions();
  return ok;
}

bool LuaHelper::runScriptBytes(const std::string& bytes, const std::string& chunkName) {
  state();
  plat::ScriptEngine::setActive(engine);
  std::string error;
  bool ok = engine->loadScriptBuffer(bytes, chunkName, &error) &&
            runChunkKeepingGlobalsOnFailure(chunkName);
  if (!error.empty())
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "Actual Error is %s", error.c_str());
  registerCppFunction();
  registerDbFunctions();
  return ok;
}

// Runs the compiled chunk on the stack top with globals of its own, so that a
// script failing half-way leaves no half-defined globals behind. On success
// its globals move into the shared globals and its environment forwards every
// later read and write there.
bool LuaHelper::runChunkKeepingGlobalsOnFailure(const std::string& chunkName) {
  lua_State* L = luaState;
  int base = lua_gettop(L) - 1;  // below the chunk
  lua_newtable(L);                // env
  lua_newtable(L);                // its metatable
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  int env = lua_gettop(L) - 1;
  lua_setfenv(L, base + 1);       // chunk's environment = env
  lua_pushvalue(L, base + 1);
  if (lua_pcall(L, 0, 0, 0) != 0) {
    std::string message = popErrorText(L);
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "Actual Error is %s (%s)", message.c_str(),
                                 chunkName.c_str());
    lua_settop(L, base);
    return false;
  }
  // Move every global the script defined into the shared globals.
  lua_pushnil(L);
  while (lua_next(L, env) != 0) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  // Empty env, now forwarding writes as well as reads.
  lua_pushnil(L);
  while (lua_next(L, env) != 0) {
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, env);
  }
  lua_getmetatable(L, env);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__newindex");
  lua_settop(L, base);
  return true;
}

void LuaHelper::registerCppFunction(std::string name, int (*function)(lua_State*)) {
  lua_State* L = state();
  lua_pushcclosure(L, function, 0);
  lua_setglobal(L, name.c_str());
}

void LuaHelper::registerCppFunction() {
  for (const ScriptFunction& f : scriptFunctions())
    if (!f.database) registerCppFunction(f.name, f.function);
}

void LuaHelper::registerDbFunctions() {
  for (const ScriptFunction& f : scriptFunctions())
    if (f.database) registerCppFunction(f.name, f.function);
}

#define LUA_CALL_FORM(method, form)                                        \
  Response LuaHelper::method(const char* name, LuaParam* first, ...) {     \
    va_list args;                                                          \
    va_start(args, first);                                                 \
    std::vector<LuaParam*> list = collectArgs(first, args);                \
    va_end(args);                                                          \
    return luaCallHelper(name, list, form);                                \
  }

LUA_CALL_FORM(callVoidLuaFuncWithParam, CallForm::Void)
LUA_CALL_FORM(callStringLuaFuncWithParam, CallForm::String)
LUA_CALL_FORM(callIntLuaFuncWithParam, CallForm::Int)
LUA_CALL_FORM(callBoolLuaFuncWithParam, CallForm::Bool)
LUA_CALL_FORM(callLuaObjectFuncWithParam, CallForm::Object)
LUA_CALL_FORM(callLuaFuncWithParam, CallForm::ByValue)
#undef LUA_CALL_FORM

Response LuaHelper::callLuaFuncWithParam(const char* name, std::vector<LuaParam*> args) {
  return luaCallHelper(name, args, CallForm::ByValue);
}

// Arguments, with the per-argument debug line the call forms write.
void LuaHelper::Args::pushed(int kind) {
  ++count_;
  if (logKinds_) Log::getInstance()->writeLog(Log::LOG_DEBUG, "LuaParam type is", "%d", kind);
}

void LuaHelper::Args::integer(int value) {
  lua_pushinteger(L_, value);
  pushed(LPT_INT);
}

void LuaHelper::Args::boolean(bool value) {
  lua_pushboolean(L_, value);
  pushed(LPT_BOOL);
}

void LuaHelper::Args::text(const std::string& value) {
  lua_pushstring(L_, value.c_str());
  pushed(LPT_STRING);
}

void LuaHelper::Args::numberList(const std::string& key, const int* values, size_t count) {
  pushNumberListTable(L_, key, values, count);
  pushed(LPT_OBJECT);
}

// The stack keeps room for a few arguments more than any caller passes: each
// argument takes at most three slots while it is built.
LuaHelper::Args LuaHelper::beginCall(const char* name) {
  lua_State* L = state();
  const int base = lua_gettop(L);
  lua_checkstack(L, 16);
  lua_getglobal(L, name ? name : "");
  return Args(L, base, (Log::getInstance()->getLogMask() & Log::LOG_DEBUG) != 0);
}

Response LuaHelper::finishCall(const Args& args, CallForm form) {
  Response response;
  lua_State* L = args.L_;
  const int base = args.base_;
  bool failed = lua_pcall(L, args.count(), 1, 0) != 0;
  if (failed) {
    const char* text = lua_tostring(L, -1);
    response.errorMessage = text ? text : "script error without a message";
    response.isError = true;
    LUA_LOG("Actual Error is %s", response.errorMessage.c_str());
  }
  switch (form) {
    case CallForm::Void: break;
    case CallForm::Int:
      response.resultType = LRT_INT;
      if (!failed) readScriptInteger(L, -1, &response.intResult);
      break;
    case CallForm::String:
      response.resultType = LRT_STRING;
      if (!failed && (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER))
        response.stringResult = lua_tostring(L, -1);
      break;
    case CallForm::Object:
      response.resultType = LRT_TABLE;
      if (!failed && lua_type(L, -1) == LUA_TTABLE && !readScriptTable(L, -1, &response.tableResult)) {
        response.tableResult = LuaObject();
        response.isError = true;
        response.errorMessage = "script table nests too deep or contains itself";
      }
      break;
    case CallForm::Bool:
      response.resultType = LRT_BOOL;
      if (!failed) response.boolResult = lua_toboolean(L, -1) != 0;
      break;
    case CallForm::ByValue:
      if (failed) break;
      if (lua_type(L, -1) == LUA_TBOOLEAN) {
        response.resultType = LRT_BOOL;
        response.boolResult = lua_toboolean(L, -1) != 0;
      } else if (readScriptInteger(L, -1, &response.intResult)) {
        response.resultType = LRT_INT;
      } else if (lua_type(L, -1) == LUA_TSTRING) {
        response.resultType = LRT_STRING;
        response.stringResult = lua_tostring(L, -1);
      } else if (lua_type(L, -1) == LUA_TTABLE) {
        response.resultType = LRT_TABLE;
        if (!readScriptTable(L, -1, &response.tableResult)) {
          response.tableResult = LuaObject();
          response.isError = true;
          response.errorMessage = "script table nests too deep or contains itself";
        }
      }
      break;
  }
  lua_settop(L, base);
  return response;
}

Response LuaHelper::luaCallHelper(const char* name, const std::vector<LuaParam*>& args,
                                  CallForm form) {
  lua_State* L = state();
  if (!lua_checkstack(L, static_cast<int>(args.size()) + 2)) {
    Response response;
    response.isError = true;
    response.errorMessage = "too many arguments";
    return response;
  }
  Args pushed = beginCall(name);
  static const LuaParam none;
  for (LuaParam* arg : args) {
    const LuaParam& value = arg ? *arg : none;
    if (!pushScriptArgument(L, value))
      Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "lists and maps are no call arguments");
    pushed.pushed(value.type);
  }
  return finishCall(pushed, form);
}

namespace {
bool isUploadAddress(const std::string& url) {
  if (LuaManager::getInstance()->isServerWhiteListed(url)) return true;
  // The address may carry a script's token: it stays out of the log.
  Log::getInstance()->writeLog(Log::LOG_ERROR, kTag,
                               "upload refused: not an https address of a configured server");
  return false;
}
}  // namespace

bool LuaHelper::uploadForm(std::string url, std::map<std::string, std::string> fields) {
  if (!isUploadAddress(url)) return false;
  auto* request = new ORequest(url, nullptr);
  request->postData = std::move(fields);
  request->uploadCallback = [](OResponse*) {};
  request->sameHostHttpsOnly = true;
  WebManager::getInstance()->uploadData(request);
  return true;
}

bool LuaHelper::uploadData(std::string url, std::string database, std::string table,
                           std::string query) {
  if (!isUploadAddress(url)) return false;
  std::string rows = SqliteHelper::getInstance()->getUploadableData(database, table, query);
  return uploadForm(std::move(url), {{"Data", std::move(rows)}});
}

bool LuaHelper::getDataAndUpload(std::string url, std::string database, std::string cutoff) {
  if (!isUploadAddress(url)) return false;
  SqliteHelper* store = SqliteHelper::getInstance();
  std::map<std::string, std::string> fields;
  int number = 0;
  for (const std::string& table : store->getAllTables(database)) {
    // The column name stays bare: quoted, a missing column would read as a
    // text literal and select every row. The cast keeps the comparison one
    // of texts even for a cut-off that looks like a number.
    std::string query = "select * from " + SqliteHelper::quoteIdentifier(table) +
                        " where cast(lastUpdatedAt as text) < ?";
    fields["Data" + std::to_string(++number)] =
        store->getUploadableData(database, table, query, {cutoff});
  }
  return uploadForm(std::move(url), std::move(fields));
}

void LuaHelper::sendPacketCallback(std::string functionName, std::string status) {
  LuaParam argument(status.c_str());
  callLuaFuncWithParam(functionName.c_str(), std::vector<LuaParam*>{&argument});
}

LuaObject LuaHelper::buildLuaObjectFromTable() {
  LuaObject object;
  readScriptTable(state(), topIndex, &object);
  return object;
}

void LuaHelper::pushTableFromLuaObject(LuaObject* object, int) { pushTableFromLuaObject(object); }

void LuaHelper::pushTableFromLuaObject(LuaObject* object) {
  if (object) pushScriptTable(state(), *object);
  else lua_newtable(state());
}

}  // namespace zorva
