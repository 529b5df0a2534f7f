#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <sstream>

#include "GameLib/services/scripting/LuaConvert.h"
#include "tests/GameLib/services/ScriptTestSupport.h"
#include "platform/ScriptEngine.h"

namespace {

using zorva::LuaHelper;
using zorva::LuaObject;
using zorva::LuaParam;
using zorva::Response;

// {key=value,...} with i for integers, s: for texts, b for booleans.
std::string describe(const LuaObject& object) {
  std::ostringstream out;
  out << "{";
  bool first = true;
  for (const auto& [key, value] : object.map) {
    if (!first) out << ",";
    first = false;
    out << key << "=";
    switch (value.type) {
      case zorva::LPT_INT: out << "i" << value.intValue; break;
      case zorva::LPT_STRING: out << "s:" << value.stringValue; break;
      case zorva::LPT_BOOL: out << "b" << value.boolValue; break;
      case zorva::LPT_OBJECT: out << describe(*value.luaObject); break;
      default: out << "?" << value.type; break;
    }
  }
  out << "}";
  return out.str();
}

lua_State* state() { return plat::ScriptEngine::getInstance()->getLuaState(); }

class LuaValueTest : public scripttest::ScriptTest {
 protected:
  // Evaluates a Lua expression and reads it as a table.
  LuaObject read(const std::string& expression, bool* ok = nullptr) {
    lua_State* L = state();
    int top = lua_gettop(L);
    if (luaL_dostring(L, ("return " + expression).c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      lua_settop(L, top);
      return LuaObject();
    }
    LuaObject object;
    bool result = zorva::readScriptTable(L, -1, &object);
    EXPECT_EQ(lua_gettop(L), top + 1) << "reading leaves the stack as it was";
    lua_settop(L, top);
    if (ok) *ok = result;
    return object;
  }
  LuaHelper helper;
};

TEST_F(LuaValueTest, ReadsScriptTablesAsTextKeysAndTruncatedIntegers) {
  struct Case {
    const char* lua;
    const char* expected;
  } cases[] = {
      {"{}", "{}"},
      {"{10, 'a', true}", "{1=i10,2=s:a,3=b1}"},
      {"{x=2.9, y=-2.9, z='007', w='7a', h=' 0x10 '}", "{h=i16,w=s:7a,x=i2,y=i-2,z=i7}"},
      {"{[2.5]='half', [-3]='neg'}", "{-3=s:neg,2.5=s:half}"},
      {"{a={b={c=1}}, d={}}", "{a={b={c=i1}},d={}}"},
      {"{f=print, co=coroutine.create(print), big=1e12, small=-1e12, nan=0/0}",
       "{big=i2147483647,nan=i0,small=i-2147483648}"},
      {"{[true]='bool key', [{}]='table key', ok=1}", "{ok=i1}"},
      {"{s='cut\\0here'}", "{s=s:cut}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lua);
    bool ok = false;
    EXPECT_EQ(describe(read(c.lua, &ok)), c.expected);
    EXPECT_TRUE(ok);
  }
}

TEST_F(LuaValueTest, NumberKeyAndTextKeyOfOneNameGiveOneEntry) {
  LuaObject object = read("{[1]='number', ['1']='text'}");
  ASSERT_EQ(object.map.size(), 1u);
  EXPECT_EQ(object.map.begin()->first, "1");
}

TEST_F(LuaValueTest, RefusesSelfReferencingAndOverDeepTables) {
  runLua("vt_loop = {a=1}; vt_loop.me = vt_loop "
         "vt_indirect = {x={y={}}}; vt_indirect.x.y.back = vt_indirect "
         "function vt_nest(n) local t = {leaf=1} for i = 2, n do t = {inner=t} end return t end");
  struct Case {
    const char* lua;
    bool accepted;
  } cases[] = {
      {"vt_loop", false},
      {"vt_indirect", false},
      {"vt_nest(32)", true},  // the depth limit itself
      {"vt_nest(33)", false},
      {"vt_nest(100000)", false},
      // The same table twice side by side is no loop.
      {"(function() local s = {v=1} return {a=s, b=s} end)()", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lua);
    bool ok = !c.accepted;
    LuaObject object = read(c.lua, &ok);
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(object.isError(), !c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(object.map.empty());
    }
  }
}

TEST_F(LuaValueTest, WritesListsUnderAProcessWideCounterAndMergesMaps) {
  LuaObject object;
  object.insertVal("cards", LuaParam(std::vector<std::string>{"5", "9"}));
  object.insertVal("MapKey", LuaParam(std::map<std::string, LuaParam>{{"a", LuaParam(1)}}));
  object.insertVal("none", LuaParam());
  lua_State* L = state();
  int top = lua_gettop(L);

  auto written = [&] {
    zorva::pushScriptTable(L, object);
    lua_setglobal(L, "vt_written");
    runLua("local keys = {} for k, v in pairs(vt_written) do keys[#keys+1] = k .. '=' .. v end "
           "table.sort(keys) vt_keys = table.concat(keys, ',')");
    return globalText("vt_keys");
  };
  std::string first = written();
  // The counter's start depends on what this process wrote before.
  size_t at = first.find("cards");
  ASSERT_NE(at, std::string::npos) << first;
  int n = std::stoi(first.substr(at + 5));
  auto expected = [](int k) {
    std::vector<std::string> keys{"a=1", "cards" + std::to_string(k) + "=5",
                                  "cards" + std::to_string(k + 1) + "=9"};
    std::sort(keys.begin(), keys.end());
    return keys[0] + "," + keys[1] + "," + keys[2];
  };
  EXPECT_EQ(first, expected(n));
  EXPECT_EQ(written(), expected(n + 2)) << "the counter is never reset";
  EXPECT_EQ(lua_gettop(L), top);
}

// Long lists, through both writers: the numbers run on across digit
// boundaries (9 to 10, 99 to 100, ...) and the two share one counter.
TEST_F(LuaValueTest, ListKeysCountOnAcrossDigitBoundaries) {
  lua_State* L = state();
  const int top = lua_gettop(L);
  std::vector<int> numbers(1200);
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i % 70) - 3;
  std::vector<std::string> texts;
  for (int v : numbers) texts.push_back(std::to_string(v));
  LuaObject object;
  object.insertVal("k", LuaParam(texts));
  // Each table's keys as "number=value" in number order, after the prefix.
  auto keysOf = [&](const std::string& prefix) {
    lua_setglobal(L, "vt_list");
    runLua("local rows = {} for k, v in pairs(vt_list) do rows[#rows+1] = {tonumber(k:sub(" +
           std::to_string(prefix.size() + 1) + ")), v} end table.sort(rows, function(a, b) return a[1] < b[1] end) "
           "local out = {} for i, r in ipairs(rows) do out[i] = r[1] .. '=' .. r[2] end vt_rows = table.concat(out, ',')");
    return globalText("vt_rows");
  };
  zorva::pushScriptTable(L, object);
  const std::string fromObject = keysOf("k");
  const int first = std::stoi(fromObject);
  zorva::pushNumberListTable(L, "k", numbers.data(), numbers.size());
  const std::string fromNumbers = keysOf("k");
  auto expected = [&](int start) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i)
      out += (i ? "," : "") + std::to_string(start + static_cast<int>(i)) + "=" + texts[i];
    return out;
  };
  EXPECT_EQ(fromObject, expected(first));
  EXPECT_EQ(fromNumbers, expected(first + static_cast<int>(numbers.size())));
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaValueTest, ArrayReadBackIsWrittenWithTextKeys) {
  LuaObject object = read("{10, 'a', true, {n=1}}");
  zorva::pushScriptTable(state(), object);
  lua_setglobal(state(), "vt_back");
  runLua("vt_len = #vt_back vt_kinds = type(vt_back['1']) .. type(vt_back['2']) .. "
         "type(vt_back['3']) .. type(vt_back['4']) vt_nested = vt_back['4'].n");
  EXPECT_EQ(globalInt("vt_len"), 0) << "no longer a sequence";
  EXPECT_EQ(globalText("vt_kinds"), "numberstringbooleantable");
  EXPECT_EQ(globalInt("vt_nested"), 1);
}

TEST_F(LuaValueTest, ObjectsOwnTheirNestedTablesAndCopyDeeply) {
  auto* inner = new LuaObject();
  inner->insertVal("x", LuaParam(1));
  auto source = std::make_unique<LuaObject>();
  source->insertVal("inner", LuaParam(inner));
  source->insertVal("inner", LuaParam(new LuaObject()));  // the key exists: first stays
  EXPECT_EQ(source->getMap().at("inner").luaObject, inner);

  auto copy = std::make_unique<LuaObject>(*source);
  EXPECT_NE(copy->map.at("inner").luaObject, inner);
  source.reset();
  EXPECT_EQ(describe(*copy), "{inner={x=i1}}");

  LuaObject assigned;
  assigned = *copy;
  copy.reset();
  EXPECT_EQ(describe(assigned), "{inner={x=i1}}");

  LuaParam shared(assigned.map.at("inner").luaObject);
  LuaParam alias(shared);
  EXPECT_EQ(alias.luaObject, shared.luaObject);
  EXPECT_EQ(zorva::LuaParam(&shared).luaObject, shared.luaObject);
  EXPECT_EQ(assigned.getVal("missing").type, zorva::LPT_NONE);
}

TEST_F(LuaValueTest, EveryCallFormSetsItsResultField) {
  runLua(R"(
    function vt_num() return 2.9 end
    function vt_text() return "hello" end
    function vt_numtext() return "12" end
    function vt_x12() return "x12" end
    function vt_tab() return {a=1, b={c="d"}} end
    function vt_false() return false end
    function vt_nil() return nil end
    function vt_fail() error("boom") end
    function vt_loopy() local t = {} t.t = t return t end
  )");
  using Form = Response (LuaHelper::*)(const char*, LuaParam*, ...);
  struct Case {
    const char* form;
    Form call;
    const char* function;
    zorva::LuaResultType type;
    std::string result;  // what the result field of the type holds
    bool error;
  } cases[] = {
      {"void", &LuaHelper::callVoidLuaFuncWithParam, "vt_num", zorva::LRT_NONE, "", false},
      {"int", &LuaHelper::callIntLuaFuncWithParam, "vt_num", zorva::LRT_INT, "2", false},
      {"int", &LuaHelper::callIntLuaFuncWithParam, "vt_text", zorva::LRT_INT, "0", false},
      {"int", &LuaHelper::callIntLuaFuncWithParam, "vt_fail", zorva::LRT_INT, "0", true},
      {"string", &LuaHelper::callStringLuaFuncWithParam, "vt_text", zorva::LRT_STRING, "hello", false},
      {"string", &LuaHelper::callStringLuaFuncWithParam, "vt_num", zorva::LRT_STRING, "2.9", false},
      {"string", &LuaHelper::callStringLuaFuncWithParam, "vt_tab", zorva::LRT_STRING, "", false},
      {"string", &LuaHelper::callStringLuaFuncWithParam, "vt_missing", zorva::LRT_STRING, "", true},
      {"object", &LuaHelper::callLuaObjectFuncWithParam, "vt_tab", zorva::LRT_TABLE, "{a=i1,b={c=s:d}}", false},
      {"object", &LuaHelper::callLuaObjectFuncWithParam, "vt_text", zorva::LRT_TABLE, "{}", false},
      {"object", &LuaHelper::callLuaObjectFuncWithParam, "vt_loopy", zorva::LRT_TABLE, "{}", true},
      {"bool", &LuaHelper::callBoolLuaFuncWithParam, "vt_false", zorva::LRT_BOOL, "0", false},
      {"bool", &LuaHelper::callBoolLuaFuncWithParam, "vt_text", zorva::LRT_BOOL, "1", false},
      {"bool", &LuaHelper::callBoolLuaFuncWithParam, "vt_nil", zorva::LRT_BOOL, "0", false},
      {"value", &LuaHelper::callLuaFuncWithParam, "vt_numtext", zorva::LRT_INT, "12", false},
      {"value", &LuaHelper::callLuaFuncWithParam, "vt_x12", zorva::LRT_STRING, "x12", false},
      {"value", &LuaHelper::callLuaFuncWithParam, "vt_false", zorva::LRT_BOOL, "0", false},
      {"value", &LuaHelper::callLuaFuncWithParam, "vt_tab", zorva::LRT_TABLE, "{a=i1,b={c=s:d}}", false},
      {"value", &LuaHelper::callLuaFuncWithParam, "vt_nil", zorva::LRT_NONE, "", false},
      {"value", &LuaHelper::callLuaFuncWithParam, "vt_fail", zorva::LRT_NONE, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.function);
    Response r = (helper.*c.call)(c.function, nullptr);
    EXPECT_EQ(r.resultType, c.type);
    EXPECT_EQ(r.isError, c.error);
    switch (c.type) {
      case zorva::LRT_INT: EXPECT_EQ(std::to_string(r.intResult), c.result); break;
      case zorva::LRT_STRING: EXPECT_EQ(r.stringResult, c.result); break;
      case zorva::LRT_TABLE: EXPECT_EQ(describe(r.tableResult), c.result); break;
      case zorva::LRT_BOOL: EXPECT_EQ(std::to_string(r.boolResult), c.result); break;
      default:
        EXPECT_EQ(r.intResult, 0);
        EXPECT_TRUE(r.stringResult.empty());
        break;
    }
  }
}

TEST_F(LuaValueTest, ArgumentsReachTheScriptInOrderUpToTheNullPointer) {
  // Scripts' own "select" global replaces the library one, so no select('#').
  runLua("function vt_args(b, i, s, t, z) "
         "return type(b) .. tostring(b) .. i .. s .. t.k .. tostring(z) end");
  LuaObject table;
  table.insertVal("k", LuaParam("v"));
  LuaParam b(true), i(5), s("x"), t(&table), none;
  Response r = helper.callStringLuaFuncWithParam("vt_args", &b, &i, &s, &t, &none, nullptr);
  EXPECT_FALSE(r.isError) << r.errorMessage;
  EXPECT_EQ(r.stringResult, "booleantrue5xvnil");
  Response v = helper.callLuaFuncWithParam("vt_args", std::vector<LuaParam*>{&i, &i, &s, &t});
  EXPECT_EQ(v.stringResult, "number55xvnil");
}

TEST_F(LuaValueTest, AThousandCallsLeaveTheStackAtItsHeight) {
  runLua("function vt_tab2(n) return {n=n} end function vt_err() error('x') end");
  int before = stackTop();
  LuaParam n(3);
  for (int k = 0; k < 1000; ++k) {
    helper.callLuaObjectFuncWithParam("vt_tab2", &n, nullptr);
    helper.callIntLuaFuncWithParam("vt_err", nullptr);
    helper.callLuaFuncWithParam("vt_missing_too", &n, nullptr);
  }
  EXPECT_EQ(stackTop(), before);
}

TEST_F(LuaValueTest, AMissingGlobalGivesTheScriptEnginesError) {
  Response r = helper.callStringLuaFuncWithParam("vt_not_defined_anywhere", nullptr);
  EXPECT_TRUE(r.isError);
  EXPECT_NE(r.errorMessage.find("nil"), std::string::npos) << r.errorMessage;
  EXPECT_TRUE(r.stringResult.empty());
  EXPECT_EQ(r.resultType, zorva::LRT_STRING);
}

}  // namespace
