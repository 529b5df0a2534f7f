// One script context: loads a script (the app's own bots' script or a
// downloaded one), runs it on the engine's single script state and calls its
// global functions with typed arguments.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/scripting/LuaParam.h"
#include "GameLib/services/scripting/ScriptFetcher.h"

struct lua_State;
namespace plat {
class ScriptEngine;
}

namespace zorva {

// What to load.
struct Info {
  std::string url;        // an https address, or the bare own script name
  std::string secondUrl;  // a further file that must also download; usually empty
  std::string hash;       // when not empty, the script runs only if its bytes match
};

enum LuaResultType { LRT_NONE = 0, LRT_INT = 1, LRT_STRING = 2, LRT_TABLE = 3, LRT_BOOL = 4 };

// The outcome of one call into a script.
struct Response {
  bool isError = false;
  std::string errorMessage;
  bool boolResult = false;
  int intResult = 0;
  std::string stringResult;
  LuaObject tableResult;
  LuaResultType resultType = LRT_NONE;
};

// The engine's script engine and state, set at the first load and kept.
extern plat::ScriptEngine* engine;
extern lua_State* luaState;

class LuaHelper {
 public:
  static constexpr const char* kOwnScriptName = "tivokaBrain.lua";

  LuaHelper();
  ~LuaHelper();
  LuaHelper(const LuaHelper&) = delete;
  LuaHelper& operator=(const LuaHelper&) = delete;

  // Loads and runs the script, then calls `callback` with true. A download
  // that fails, does not match its hash or does not compile or run gives way
  // to the app's own bots' script. A download refused at once (no network,
  // an address not on an allowed https server) calls nothing back, runs
  // nothing and leaves the context to load afresh later. The callback may
  // destroy this context.
  void initializeLua(Info info, std::function<void(bool)> callback);
  bool isLuaInitialized() const { return initialized; }
  // Runs a script file found on disk or among the app's own files.
  bool initializeLua(std::string path);
  // Starts one download (only from an allowed server); returns its request
  // id, 0 when it completed at once, -1 when refused (no handler call then).
  int downloadLuaScript(std::string url, ScriptFetcher::Done handler);
  void executeDownloadCallback(bool ok, Info info);

  void registerCppFunction();
  void registerDbFunctions();
  void registerCppFunction(std::string name, int (*function)(lua_State*));

  // Each calls the script's global `name` with `first` and the arguments after
  // it up to a null pointer (a null `first` means none).
  Response callVoidLuaFuncWithParam(const char* name, LuaParam* first, ...);
  Response callStringLuaFuncWithParam(const char* name, LuaParam* first, ...);
  Response callIntLuaFuncWithParam(const char* name, LuaParam* first, ...);
  Response callBoolLuaFuncWithParam(const char* name, LuaParam* first, ...);
  Response callLuaObjectFuncWithParam(const char* name, LuaParam* first, ...);
  Response callLuaFuncWithParam(const char* name, LuaParam* first, ...);
  Response callLuaFuncWithParam(const char* name, std::vector<LuaParam*> args);

  // The same calls for callers that have their values at hand and call
  // often: the arguments go straight onto the script stack, with no LuaParam
  // or LuaObject built. Each argument reaches the script with the kind and
  // value its LuaParam would give it, and is logged the same way.
  enum class CallForm { Void, Int, String, Object, Bool, ByValue };
  class Args {
   public:
    void integer(int value);
    void boolean(bool value);
    void text(const std::string& value);  // up to its first zero byte
    // A table holding one list under `key` whose elements are the numbers as
    // decimal texts: what a LuaObject {key: list} is written as (entries
    // `key` + the list counter, in order).
    void numberList(const std::string& key, const int* values, size_t count);
    int count() const { return count_; }

   private:
    friend class LuaHelper;
    Args(lua_State* L, int base, bool logKinds) : L_(L), base_(base), logKinds_(logKinds) {}
    void pushed(int kind);
    lua_State* L_;
    int base_;  // the stack height the call leaves behind
    bool logKinds_;
    int count_ = 0;
  };
  // `push(Args&)` pushes the arguments in order.
  template <class Push>
  Response call(const char* name, CallForm form, Push&& push) {
    Args args = beginCall(name);
    push(args);
    return finishCall(args, form);
  }

  // Script uploads: form POSTs to an https address of a configured server
  // (the servers scripts may come from); false, with nothing sent, for any
  // other address. The answer is not examined.
  static bool uploadForm(std::string url, std::map<std::string, std::string> fields);
  // The rows `query` selects, under "Data".
  static bool uploadData(std::string url, std::string database, std::string table,
                         std::string query);
  // The rows of every table changed before `cutoff` (compared as text with
  // their time stamps), under "Data1", "Data2", ... in table order.
  static bool getDataAndUpload(std::string url, std::string database, std::string cutoff);
  // Calls the script's global `functionName` with the packet's status: empty
  // when the server confirmed it, "Error" otherwise.
  void sendPacketCallback(std::string functionName, std::string status);

  // The table at the top of the script stack; refused tables come back empty
  // with their error mark set.
  LuaObject buildLuaObjectFromTable();
  void pushTableFromLuaObject(LuaObject* object, int unused);
  void pushTableFromLuaObject(LuaObject* object);

  // The most recently constructed context; cleared when it is destroyed.
  static LuaHelper* luaHelper;

  bool initialized = false;
  int topIndex = -1;
  int belowTopIndex = -2;
  bool nested = false;
  std::function<void(bool)> callback;
  std::vector<int> requestIds;

 private:
  Args beginCall(const char* name);
  Response finishCall(const Args& args, CallForm form);
  Response luaCallHelper(const char* name, const std::vector<LuaParam*>& args, CallForm form);
  bool runChunkKeepingGlobalsOnFailure(const std::string& chunkName);
  bool runScriptBytes(const std::string& bytes, const std::string& chunkName);
  void finishLoad(bool ok);
  // A refused download: the load ends unfinished and unheard.
  void abandonLoad();
  void cancelDownloads();
  lua_State* state();

  // Later callers of a load that is under way wait for the same outcome.
  std::vector<std::function<void(bool)>> waiting_;
  unsigned loadGeneration_ = 0;
  int downloadsLeft_ = 0;
  std::string firstBody_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
