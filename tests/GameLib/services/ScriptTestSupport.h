// Shared pieces of the scripting tests: a fake script fetcher and a fixture
// with a fresh home, the app's own scripts on the search path and a clean
// script manager.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/ScriptFetcher.h"
#include "tests/support/TestHome.h"

namespace scripttest {

class FakeFetcher : public zorva::ScriptFetcher {
 public:
  struct Pending {
    int id;
    std::string url;
    Done done;
  };

  int fetch(const std::string& url, Done done) override;
  void cancel(int requestId) override;

  // Answers the oldest pending request for `url` with its body (or failure).
  bool complete(const std::string& url, bool ok = true);
  void completeAll();

  std::map<std::string, std::string> bodies;  // what each address serves
  bool answerFromCache = false;               // answer inside fetch()
  bool refuse = false;                        // return -1
  std::vector<std::string> fetched;
  std::vector<int> cancelled;
  std::vector<Pending> pending;

 private:
  int nextId_ = 1;
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the app's own bots' script through `helper` (which registers the
  // native functions); true on success.
  bool loadOwnScript(zorva::LuaHelper& helper);
  // Writes a script file into the home folder and returns its path.
  std::string writeScript(const std::string& name, const std::string& text);
  // Runs a snippet of Lua on the shared state; fails the test on error.
  void runLua(const std::string& text);
  // Reads a global number of the shared state (0 when absent).
  int globalInt(const char* name);
  std::string globalText(const char* name);
  int stackTop();

  std::unique_ptr<testsupport::TestHome> home;
  FakeFetcher fetcher;
};

}  // namespace scripttest
