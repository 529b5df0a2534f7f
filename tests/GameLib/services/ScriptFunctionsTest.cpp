// The native functions as scripts see them.
#include "platform/FileUtils.h"
#include "tests/GameLib/services/ScriptTestSupport.h"

namespace {

using zorva::LuaHelper;

class ScriptFunctionsTest : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_TRUE(loadOwnScript(helper));
  }
  // Runs a snippet that ends in `return <text>` and gives the text.
  std::string eval(const std::string& lua) {
    runLua("sf_result = tostring((function() " + lua + " end)())");
    return globalText("sf_result");
  }
  LuaHelper helper;
};

TEST_F(ScriptFunctionsTest, TheThirteenGlobalsAreRegistered) {
  for (const char* name : {"callOtherLuaInit", "getClientInfo", "getDbSize", "uploadDataFromAllTables",
                           "uploadData", "sendPacketToServer", "convertTableToJsonString", "createTable",
                           "createTableWithFields", "deleteTable", "insert", "update", "select"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(eval(std::string("return type(") + name + ")"), "function");
  }
}

TEST_F(ScriptFunctionsTest, ScriptsKeepTablesOfTheirOwn) {
  EXPECT_EQ(eval("return insert('sf.db')"), "false");
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(home->file("sf.db"))) << "no database touched";
  EXPECT_EQ(eval("return createTableWithFields('sf.db', 'people', {name='TEXT', age='INTEGER', skip=true})"),
            "true");
  EXPECT_EQ(eval("return createTableWithFields('sf.db', 'people', {name='TEXT'})"), "false");
  EXPECT_EQ(eval("return insert('sf.db', \"insert into people (name, age) values ('ann', 30), ('bob', 41)\")"),
            "true");
  EXPECT_EQ(eval("return update('sf.db', \"update people set age = 31 where name = 'ann'\")"), "true");
  EXPECT_EQ(eval("return insert('sf.db', 'insert into nowhere values (1)')"), "false");
  EXPECT_EQ(eval("local t = select('sf.db', 'select name, age from people order by name') "
                 "local keys = {} for k, v in pairs(t) do keys[#keys+1] = k .. '=' .. tostring(v) end "
                 "table.sort(keys) return table.concat(keys, ',')"),
            "columnCount=2,row1age=31,row1name=ann,row2age=41,row2name=bob,rowCount=2");
  EXPECT_EQ(eval("local t = select('sf.db', 'select name from people where age > 99') "
                 "return t.rowCount .. ',' .. t.columnCount"),
            "0,0");
  EXPECT_EQ(eval("local t = select('../sf.db', 'select 1') return next(t) == nil"), "true");
  EXPECT_EQ(eval("local r = select('sf.db') return r == nil"), "true");
  EXPECT_EQ(eval("return getDbSize('sf.db') > 0"), "true");
  EXPECT_EQ(eval("return getDbSize('never.db')"), "0");
  EXPECT_EQ(eval("return deleteTable('sf.db', 'drop table people')"), "true");
  EXPECT_EQ(eval("return createTable('sf.db', 'create table t (x INTEGER)')"), "true");
  EXPECT_EQ(eval("return createTable('../../escape.db', 'create table t (x INTEGER)')"), "false");
}

TEST_F(ScriptFunctionsTest, TablesBecomeCompactJson) {
  struct Case {
    const char* table;
    const char* json;
  } cases[] = {
      {"{b=2, a='x', c=true}", "{\"a\":\"x\",\"b\":2,\"c\":1}"},
      {"{}", "{}"},
      {"{n={k=1, f=false}}", "{\"n\":{\"f\":0,\"k\":1}}"},
      {"{s='say \"hi\"'}", "{\"s\":\"say \\\"hi\\\"\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(eval(std::string("return convertTableToJsonString(") + c.table + ")"), c.json);
  }
  EXPECT_EQ(eval("return convertTableToJsonString(5, {z=1})"), "{\"z\":1}") << "the last argument";
  EXPECT_EQ(eval("local t = {} t.t = t return convertTableToJsonString(t)"), "{}");
}

TEST_F(ScriptFunctionsTest, ClientFactsAndOtherScripts) {
  EXPECT_EQ(eval("return getClientInfo('deviceId')"), "");
  const std::string other = "https://scripts.example.com/other.lua";
  fetcher.bodies[other] = "function init(t) sf_init = t.level .. ':' .. tostring(t.url) end";
  runLua("callOtherLuaInit({level=2})");
  EXPECT_TRUE(fetcher.fetched.empty()) << "no url: nothing starts";
  runLua("callOtherLuaInit({url='" + other + "', level=7})");
  fetcher.completeAll();
  EXPECT_EQ(globalText("sf_init"), "7:nil") << "init gets the table without its url";
}

}  // namespace
