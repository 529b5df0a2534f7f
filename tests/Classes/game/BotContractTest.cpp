// What the bots' script sees of whole games, call by call: every function,
// every argument with its type, every table entry with its key and value
// types, numbered keys relative to the first one of the game, and what the
// script answered. The digests were taken from the engine as it first spoke
// to scripts; a script written for that contract must see exactly the same.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Classes/game/Generator.h"
#include "GameLib/services/foundation/MD5.h"
#include "platform/ScriptEngine.h"
#include "platform/Scheduler.h"
#include "tests/Classes/game/OfflineTestSupport.h"

namespace {

using namespace offlinetest;

// Wraps every function of the contract; HOME stands for the writable folder.
const std::string kSpy = R"lua(
  contractTrace = {}
  local firstNumber = nil
  local home = ...
  local function describe(v, prefix)
    if type(v) == "string" then
      local at = v:find(home, 1, true)
      if at then v = v:sub(1, at - 1) .. "HOME/" .. v:sub(at + #home) end
      return "string:" .. v
    end
    if type(v) ~= "table" then return type(v) .. ":" .. tostring(v) end
    local function numberOf(k)
      if type(k) == "string" and prefix and k:sub(1, #prefix) == prefix and k:sub(#prefix + 1):match("^%d+$") then
        return tonumber(k:sub(#prefix + 1))
      end
    end
    if not firstNumber then
      for k in pairs(v) do
        local n = numberOf(k)
        if n and (not firstNumber or n < firstNumber) then firstNumber = n end
      end
    end
    local entries = {}
    for k, x in pairs(v) do
      local shown = type(k) .. ":" .. tostring(k)
      local n = numberOf(k)
      if n then shown = "string:" .. prefix .. "#" .. (n - firstNumber) end
      entries[#entries + 1] = shown .. "=" .. type(x) .. ":" .. tostring(x)
    end
    table.sort(entries)
    return "{" .. table.concat(entries, ",") .. "}"
  end
  for _, name in ipairs()lua" + std::string(kScriptContractFunctions) + R"lua() do
    local real = _G[name]
    _G[name] = function(...)
      local args = {...}
      local n = 0
      for i in pairs(args) do if i > n then n = i end end
      local prefix = name == "set_current_hand_cards_of_every_player" and tostring(args[2]) or "cards"
      local shown = {}
      for i = 1, n do shown[i] = describe(args[i], prefix) end
      local result = real(...)
      local answer = name == "card_shuffling" and "deck" or describe(result)
      contractTrace[#contractTrace + 1] = name .. "(" .. table.concat(shown, ", ") .. ") -> " .. answer
      return result
    end
  end
)lua";

class BotContract : public OfflineTest {
 protected:
  std::string trace() {
    lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
    lua_getglobal(L, "contractTrace");
    std::string text;
    lines = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= lines; ++i) {
      lua_rawgeti(L, -1, i);
      text += lua_tostring(L, -1);
      text += '\n';
      if (i <= 3) head += lua_tostring(L, -1) + std::string("\n");
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
  }
  int lines = 0;
  std::string head;
};

// Two seeded games: in the first the local turns run out (the script plays
// them), in the second the local player throws its lowest legal card.
TEST_F(BotContract, WholeGamesAsTheScriptSeesThem) {
  struct Case {
    uint32_t seed;
    bool localThrows;
    int lines;
    const char* digest;
  };
  const Case cases[] = {
      {7, false, 1161, "687064ea44c19fa12c549013558603a8"},
      {11, true, 664, "91c73c940a86e89ace872137f87a90ee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    zorva::LuaManager::destruct();
    relay = std::make_unique<OfflineRelay>(c.seed);
    plat::Scheduler::getInstance()->reset();
    plat::EngineClock::setMs(0);
    ASSERT_TRUE(loadOwnScript());
    seedScript(c.seed);
    lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
    ASSERT_EQ(luaL_loadstring(L, kSpy.c_str()), 0);
    lua_pushstring(L, home->path().c_str());
    ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
    relay->startFreshGame();
    ASSERT_TRUE(runFastUntil([&] {
      Generator* g = relay->table();
      if (c.localThrows && g->getTurnInfo() && g->getTurnInfo()->getTurn() &&
          relay->callsNamed("onCardThrownSuccess").size() < relay->callsNamed("onPlayerTurnReceived").size()) {
        const std::vector<int> legal = offline::legalPlays(handOf(*g, 0), [&] {
          offline::TableCards t;
          for (const auto& [id, card] : g->getPlayersCardInfo()) t[id] = card.getbaseVal();
          return t;
        }(), g->hasThrownAceOfSpade());
        if (!legal.empty()) g->cardThrowFromHandcard(legal.front(), legal.front(), 1);
      }
      return !relay->finalResults.empty();
    }, 100000));
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
    const std::string text = trace();
    EXPECT_EQ(lines, c.lines) << head;
    EXPECT_EQ(zorva::md5(text), c.digest) << head;
  }
}

}  // namespace
