// Script uploads as the loopback HTTPS peer receives them: which fields, in
// which order, holding which rows; and every upload the functions refuse.
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/storage/SqliteHelper.h"
#include "GameLib/services/web/OHttpClient.h"
#include "platform/ScriptEngine.h"
#include "tests/GameLib/services/WebTestSupport.h"

namespace {

using webtest::pumpUntil;
using zorva::SqliteHelper;

using Form = std::vector<std::pair<std::string, std::string>>;

// Undoes form encoding byte by byte: "%41+b" becomes "A b". A percent sign with fewer than two
// characters after it is copied as it stands.
std::string formDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The fields of one "FORM <path> <body>" line, in the order they were sent.
Form parseForm(const std::string& line) {
  Form form;
  // The second space ends the path. In "FORM /form/one Data=x" the spaces are at 4 and 14, so the
  // body starts at 15. A line without a body has no second space and gives an empty form, as does
  // an empty line.
  size_t body = line.find(' ', line.find(' ') + 1);
  std::string text = body == std::string::npos ? "" : line.substr(body + 1);
  size_t start = 0;
  // Fields are split at the raw separators first and decoded afterwards, so an encoded & or =
  // inside a value does not cut it.
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string field = text.substr(start, end - start);
    size_t eq = field.find('=');
    if (!field.empty()) form.emplace_back(formDecode(field.substr(0, eq)), formDecode(field.substr(eq + 1)));
    start = end + 1;
  }
  return form;
}

// Allows the loopback peer's address as an upload server and loads a one-line script through
// helper_, after which the tests call the script functions with snippets on the shared Lua state.
class ScriptUploadTest : public webtest::WebTest {
 protected:
  void SetUp() override {
    // The base class goes first: home is used below to write the script.
    WebTest::SetUp();
    zorva::LuaManager::destruct();
    zorva::LuaManager::getInstance()->fillWhiteListedServers({"127.0.0.1"});
    std::string script = home->file("uploads.lua");
    testsupport::writeWholeFile(script, "uploads_loaded = true\n");
    ASSERT_TRUE(helper_.initializeLua(script));
  }
  void TearDown() override {
    // Uploads still under way finish before the web services go.
    EXPECT_TRUE(pumpUntil([] { return zorva::OHttpClient::getInstance()->liveTransferCount() == 0; }));
    // The script manager goes before the base class takes down what the uploads ran on, the
    // reverse of SetUp().
    zorva::LuaManager::destruct();
    WebTest::TearDown();
  }

  void runLua(const std::string& text) {
    lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
    int top = lua_gettop(L);
    if (luaL_dostring(L, text.c_str()) != 0) ADD_FAILURE() << lua_tostring(L, -1);
    // Drops whatever the snippet returned, or the error message, which is read just above while
    // still on top.
    lua_settop(L, top);
  }

  // Runs the script text and returns the form that arrived at /form/<name>.
  Form upload(const std::string& lua, const std::string& name) {
    runLua(lua);
    // The closing space keeps "/form/x" from matching "/form/xy". An empty form is logged without
    // a body and so without that space, which is why the search also accepts the whole line minus
    // the space.
    std::string prefix = "FORM /form/" + name + " ";
    std::string found;
    // The first matching line wins, so each upload within a test needs a name of its own. On a
    // timeout found stays empty: the test is marked as failed and the caller gets an empty form.
    EXPECT_TRUE(pumpUntil([&] {
      for (const std::string& line : peer->lines())
        if (line.compare(0, prefix.size(), prefix) == 0 || line == prefix.substr(0, prefix.size() - 1)) {
          found = line;
          return true;
        }
      return false;
    })) << lua;
    return parseForm(found);
  }

  std::string url(const std::string& name) { return peer->https("/form/" + name); }

  // Fills database `db` through the script functions, as a script would.
  void makeTable(const std::string& db, const std::string& table, int rows) {
    // The Lua assert turns a false result into an error, which runLua() reports as a test failure.
    // Row i holds 'r<i>' and i, so two rows are r1, 1 and r2, 2.
    runLua("assert(createTableWithFields('" + db + "', '" + table + "', {name='TEXT', n='INTEGER'}))");
    for (int i = 1; i <= rows; ++i)
      runLua("assert(insert('" + db + "', \"insert into " + table + " (name, n) values ('r" +
             std::to_string(i) + "', " + std::to_string(i) + ")\"))");
  }

  // Counts the POST requests to every path, so an upload sent to an unexpected address shows up as
  // well.
  size_t posts() {
    size_t n = 0;
    for (const std::string& line : peer->lines())
      if (line.compare(0, 9, "REQ POST ") == 0) ++n;
    return n;
  }

  zorva::LuaHelper helper_;
};

// The third argument is only a label for metaInfo: the rows come from table t, yet tableName is
// "label". The keys of a row follow the column order of the query, name before n.
TEST_F(ScriptUploadTest, UploadDataPostsTheRowsOfOneQueryUnderData) {
  makeTable("scores.db", "t", 2);
  Form form = upload("uploadData('" + url("one") + "', 'scores.db', 'label', 'select name, n from t')", "one");
  ASSERT_EQ(form.size(), 1u);
  EXPECT_EQ(form[0].first, "Data");
  EXPECT_EQ(form[0].second,
            "{\"metaInfo\":{\"dbName\":\"scores.db\",\"tableName\":\"label\"},"
            "\"row1\":{\"name\":\"r1\",\"n\":1},\"row2\":{\"name\":\"r2\",\"n\":2}}");
}

TEST_F(ScriptUploadTest, AllTablesGoAsNumberedFieldsInByteOrder) {
  // More than nine tables are needed to show the order: compared as text, Data10 and Data11 come
  // before Data2.
  for (int t = 1; t <= 11; ++t) makeTable("many.db", "t" + std::to_string(t), 1);
  std::vector<std::string> tables = SqliteHelper::getInstance()->getAllTables("many.db");
  ASSERT_EQ(tables.size(), 11u);
  Form form = upload("uploadDataFromAllTables('" + url("all") + "', 'many.db', '9999')", "all");
  std::vector<std::string> names;
  for (const auto& field : form) names.push_back(field.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Data1", "Data10", "Data11", "Data2", "Data3", "Data4",
                                             "Data5", "Data6", "Data7", "Data8", "Data9"}));
  // DataN holds the Nth table that the store lists.
  for (const auto& field : form) {
    SCOPED_TRACE(field.first);
    // Skips the four letters of "Data". Data10 gives 10 and so tables[9], although it is the
    // second field of the form.
    size_t n = std::stoul(field.first.substr(4));
    const std::string& table = tables[n - 1];
    // Only the beginning is compared, up to the opening quote of the time stamp, whose value
    // depends on when the test runs. Position 0 means that the field starts with this text.
    EXPECT_EQ(field.second.find("{\"metaInfo\":{\"dbName\":\"many.db\",\"tableName\":\"" + table +
                                "\"},\"row1\":{\"n\":1,\"name\":\"r1\",\"lastUpdatedAt\":\""),
              0u)
        << field.second;
  }
}

TEST_F(ScriptUploadTest, TheCutOffIsBoundAndTablesWithoutTimeStampsGiveOnlyTheirOrigin) {
  makeTable("cut.db", "stamped", 2);
  // This table is made from a whole statement and gets no lastUpdatedAt column, unlike the one
  // from createTableWithFields().
  runLua("assert(createTable('cut.db', 'create table plain (x TEXT)'))");
  runLua("assert(insert('cut.db', \"insert into plain values ('p')\"))");
  struct Case {
    const char* name;
    std::string cutoff;
    bool rows;
  } cases[] = {
      {"later", "9999-12-31 00:00:00", true},
      {"earlier", "2000-01-01 00:00:00", false},
      {"numeric", "9999", true},  // still compared as text
      // Spliced into the text it would select every row.
      {"quoted", "0' or '1'='1", false},
  };
  // Rows stamped before the cut-off are sent. The stamps are texts beginning with the current
  // year, so "9999" sorts after them and lets both rows through, while the quoted text begins with
  // 0, sorts before them and lets none through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The long bracket hands the quotes to Lua unchanged, and the global variable keeps them out
    // of the call text below.
    runLua("cutoff = [==[" + c.cutoff + "]==]");
    Form form = upload("uploadDataFromAllTables('" + url(c.name) + "', 'cut.db', cutoff)", c.name);
    ASSERT_EQ(form.size(), 2u);
    std::vector<std::string> tables = SqliteHelper::getInstance()->getAllTables("cut.db");
    for (size_t i = 0; i < form.size(); ++i) {
      EXPECT_EQ(form[i].first, "Data" + std::to_string(i + 1));
      std::string origin = "{\"metaInfo\":{\"dbName\":\"cut.db\",\"tableName\":\"" + tables[i] + "\"}";
      if (tables[i] == "plain" || !c.rows) {
        EXPECT_EQ(form[i].second, origin + "}");
      } else {
        // Finding row2 is enough to show that both rows were sent, since rows are numbered from 1.
        EXPECT_NE(form[i].second.find("\"row2\":{\"n\":2,\"name\":\"r2\""), std::string::npos)
            << form[i].second;
      }
    }
  }
}

// A database that was never made lists no tables, so there are no fields to send. The request
// still goes out, and upload() finds it by the line without a body.
TEST_F(ScriptUploadTest, ADatabaseWithoutTablesStillPostsAnEmptyForm) {
  Form form = upload("uploadDataFromAllTables('" + url("none") + "', 'absent.db', '9999')", "none");
  EXPECT_TRUE(form.empty());
  EXPECT_EQ(peer->countLines("REQ POST /form/none"), 1u);
}

// Each refused call comes before one good upload; only that one arrives.
TEST_F(ScriptUploadTest, RefusedAddressesAndArgumentsSendNothing) {
  makeTable("r.db", "t", 1);
  // The peer itself under a host name that is not on the list.
  const std::string other = "https://localhost" + peer->https("/form/x").substr(std::string("https://127.0.0.1").size());
  const std::string plain = peer->http("/form/x");
  const std::string good = url("x");
  std::vector<std::string> refused = {
      // Not an https address of a configured server.
      "uploadData('" + plain + "', 'r.db', 't', 'select * from t')",
      "uploadData('" + other + "', 'r.db', 't', 'select * from t')",
      "uploadData('', 'r.db', 't', 'select * from t')",
      "uploadDataFromAllTables('" + plain + "', 'r.db', '9999')",
      "uploadDataFromAllTables('" + other + "', 'r.db', '9999')",
      // Too few arguments.
      "uploadData('" + good + "', 'r.db', 't')",
      "uploadData()",
      "uploadDataFromAllTables('" + good + "', 'r.db')",
      "uploadDataFromAllTables()",
      // Arguments that are no texts.
      "uploadData('" + good + "', {}, 't', 'select * from t')",
      "uploadData('" + good + "', 'r.db', 't', nil)",
      "uploadData(true, 'r.db', 't', 'select * from t')",
      "uploadDataFromAllTables('" + good + "', 'r.db', false)",
      "uploadDataFromAllTables({}, 'r.db', '9999')",
  };
  for (const std::string& call : refused) {
    SCOPED_TRACE(call);
    // The pcall shows that a refusal is silent: a function that raised a Lua error would make ok
    // false and fail the test with that error.
    runLua("local ok, e = pcall(function() " + call + " end) assert(ok, e)");
  }
  // Numbers are read as texts, as for every script function.
  Form form = upload("uploadData('" + good + "', 'r.db', 7, 'select n from t')", "x");
  ASSERT_EQ(form.size(), 1u);
  EXPECT_EQ(form[0].second, "{\"metaInfo\":{\"dbName\":\"r.db\",\"tableName\":\"7\"},\"row1\":{\"n\":1}}");
  // The fourteen refused calls and the good one share a single count, so one POST means that no
  // refused call reached the peer on any path.
  EXPECT_EQ(posts(), 1u);
}

}  // namespace
