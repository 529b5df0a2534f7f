// The lobby's answers and pushes, each as a table of stanzas and the record
// its reader must make.
#include <gtest/gtest.h>

#include "GameLib/tasks/lobby/CouponInviteReplyMessages.h"
#include "GameLib/tasks/lobby/RematchProductMessages.h"
#include "tests/GameLib/tasks/LobbyRecordsCompare.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"

namespace {

using taskstest::checkRows;
using taskstest::make;
using taskstest::parseStanza;

// Rows for readers that also take the success flag.
template <typename T>
struct FlagRow {
  // Goes into the scoped trace, so a failure inside the shared loop says which row it came from.
  const char* name;
  // Handed to the reader as it stands. Nothing compares it with the type attribute inside xml, so
  // a row has to keep the two in step itself.
  bool ok;
  std::string xml;
  // nullopt means the reader must return a null pointer. A default-built T means it must return a
  // record whose compared fields are at their defaults. The tables use both, and they are
  // different outcomes.
  std::optional<T> expected;
};

// Runs each row through read(ok, iq), which must return a std::unique_ptr<T>; T needs an
// operator==. Callers name T explicitly because it cannot be deduced from a braced list of rows,
// while Read is deduced from the lambda.
template <typename T, typename Read>
void checkFlagRows(const std::vector<FlagRow<T>>& rows, Read read) {
  for (const FlagRow<T>& row : rows) {
    SCOPED_TRACE(row.name);
    // Owns the parsed tree for one turn of the loop; the reader only gets a raw pointer into it.
    std::unique_ptr<buzz::XmlElement> iq = parseStanza(row.xml);
    // A fatal assertion returns from this helper only. The remaining rows of this table are
    // skipped, but the calling test carries on with its next statement.
    ASSERT_TRUE(iq) << row.xml;
    std::unique_ptr<T> got = read(row.ok, iq.get());
    // Compares presence before content. Once this holds, a non-null got implies a filled expected,
    // so the dereference of row.expected below is valid.
    ASSERT_EQ(bool(got), bool(row.expected));
    if (got) {
      // The comparison is reduced to a bool, so a mismatch does not print the two records; the row
      // name in the trace is the clue. Being non-fatal, it lets later rows run.
      EXPECT_TRUE(*got == *row.expected);
    }
  }
}

TEST(LobbyConfigTest, ButtonOrderAndPopUpPushes) {
  using Buttons = ButtonOrderList;
  // The expected values follow the struct's order, image address before action address, while the
  // stanza has them the other way round, so a reader that went by position would fail. The second
  // button is a default record with just the index set, which pins the other five fields to their
  // defaults.
  checkRows<Buttons>(
      {
          {"two buttons in order; brightness kept false when absent",
           "<iq type='set' id='1'><query xmlns='mcg:iq:buttonorder'>"
           "<button><type>play</type><index>2</index><actionurl>a://x</actionurl><imageurl>http://i</imageurl>"
           "<brightness>true</brightness><btnhash>h1</btnhash></button>"
           "<button><index>1</index></button></query></iq>",
           Buttons{ButtonOrderStruct{"play", "2", "http://i", "a://x", "h1", "true"},
                   make<ButtonOrderStruct>([](auto& b) { b.index = "1"; })}},
          {"no button: an empty list still goes on",
           "<iq type='set' id='1'><query xmlns='mcg:iq:buttonorder'/></iq>", Buttons{}},
          {"no query", "<iq type='set' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readButtonOrder(iq); });

  // The msg element sits between the buttons and its text equals one label, so labels must be
  // collected by element name and not by text or adjacency. A query without children still gives a
  // record, an empty one; a missing query gives none.
  checkRows<PopUpMsgAndButton>(
      {
          {"three labels in order, one equal to the text",
           "<iq type='set' id='1'><query xmlns='mcg:iq:displaymsg'><button>Yes</button><msg>Sure?</msg>"
           "<button>Sure?</button><button>No</button></query></iq>",
           PopUpMsgAndButton{"Sure?", {"Yes", "Sure?", "No"}}},
          {"no msg", "<iq type='set' id='1'><query xmlns='mcg:iq:displaymsg'/></iq>", PopUpMsgAndButton{}},
          {"no query", "<iq type='set' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readPopUp(iq); });
}

// The levels are held through pointers, so this test checks fields and dereferenced entries one at
// a time instead of using a row table.
TEST(LobbyConfigTest, PrivateLevelsPush) {
  auto levels = parseStanza(
      "<iq type='set' id='1'><query xmlns='mcg:iq:privatelevels'><private_table>"
      "<table><level>1</level><chipsperpoint>10</chipsperpoint><minamountreq>500</minamountreq></table>"
      "<table><level>2</level></table></private_table></query></iq>");
  auto got = protocol::readPrivateLevels(levels.get());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->maxPoints, "");
  // Fatal, because the next two lines index the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(got->levels.size(), 2u);
  EXPECT_EQ(*got->levels[0], (LevelChipsInfo{"1", "10", "500"}));
  // The second table has a level and nothing else: absent numbers come out as empty strings, not
  // as "0".
  EXPECT_EQ(*got->levels[1], (LevelChipsInfo{"2", "", ""}));

  // The opposite mix: a maximum and no tables. That still makes a record, with an empty level
  // list, and the error element inside the query does not turn it into a failure.
  auto withMax = parseStanza(
      "<iq type='set' id='1'><query xmlns='mcg:iq:privatelevels'><private_table><maxpoints>50</maxpoints>"
      "</private_table><error>ignored</error></query></iq>");
  got = protocol::readPrivateLevels(withMax.get());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->maxPoints, "50");
  EXPECT_TRUE(got->levels.empty());

  // Here an empty query is not enough: without the private_table element there is no record, just
  // as without the query. The pop-up reader above differs, since it returns an empty record for an
  // empty query.
  for (const char* xml : {"<iq type='set' id='1'><query xmlns='mcg:iq:privatelevels'/></iq>",
                          "<iq type='set' id='1'/>"}) {
    SCOPED_TRACE(xml);
    // The temporary that parseStanza returns lives until the end of the full expression, so the
    // raw pointer stays valid during the call. Storing the pointer in a variable first would leave
    // it dangling.
    EXPECT_FALSE(protocol::readPrivateLevels(parseStanza(xml).get()));
  }
}

TEST(LobbyConfigTest, GameConfigurationAnswer) {
  // The luaUrl and help columns are looked at only when record is true, so rows that expect no
  // record leave them empty. The error row carries a luaurl on purpose: it is the false flag that
  // must suppress the record, not a lack of content.
  struct Case {
    const char* name;
    bool ok;
    const char* xml;
    bool record;
    const char* luaUrl;
    const char* help;
  } cases[] = {
      {"only the script address", true,
       "<iq type='result' id='1'><query xmlns='game:iq:getgameconfig'><luaurl>http://s/bots.lua</luaurl></query></iq>",
       true, "http://s/bots.lua", ""},
      {"error answer: the hub keeps its configuration", false,
       "<iq type='error' id='1'><query xmlns='game:iq:getgameconfig'><luaurl>x</luaurl></query></iq>", false, "", ""},
      {"no query", true, "<iq type='result' id='1'/>", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = protocol::readGameStuff(c.ok, parseStanza(c.xml).get());
    ASSERT_EQ(bool(got), c.record);
    // The assertion above has passed, so a null result here is the expected one. The loop moves on
    // to the next row instead of leaving the test.
    if (!got) continue;
    EXPECT_EQ(got->luaUrl, c.luaUrl);
    EXPECT_EQ(got->help, c.help);
    // The joined string is empty only if all four parts are, so one check covers four fields.
    EXPECT_EQ(got->luaHash + got->tutorial + got->tnc + got->termsAndConditions, "");
    // Must be set although the stanza says nothing about invitations, so callers get a non-null
    // inviteFeature with each record checked here.
    ASSERT_TRUE(got->inviteFeature);
  }
  // Each element holds a different letter, so the joined result shows which value landed in which
  // field. With help and luaUrl swapped, for example, the string would be "tpcuhx" and not
  // "tpchux".
  auto all = protocol::readGameStuff(
      true, parseStanza("<iq type='result' id='1'><query xmlns='game:iq:getgameconfig'><tutorial>t</tutorial>"
                        "<tnc>p</tnc><termsandconditions>c</termsandconditions><help>h</help><luaurl>u</luaurl>"
                        "<luahash>x</luahash></query></iq>")
                .get());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->tutorial + all->tnc + all->termsAndConditions + all->help + all->luaUrl + all->luaHash, "tpchux");
}

TEST(JoinMessagesTest, JoinAndCreateAnswers) {
  // A single character with the value 2. A game type that was never read holds this string and not
  // an empty one, so "absent" can be told from "present but empty".
  const std::string unset(1, '\x02');
  // Success is decided by the stanza's content, not by the iq's type. A query with no error beside
  // it succeeds even on type error, as in the fourth row; a query with an error beside it fails
  // even on type result. Without a query the answer is a failure, and the error text is then not
  // picked up either.
  checkRows<JoinGame>(
      {
          {"seated", "<iq type='result' id='1'><query xmlns='mcg:iq:joingame'><gamemode>2</gamemode>"
                     "<gametype>pro</gametype></query></iq>",
           JoinGame{true, 2, "pro", ""}},
          {"no game type keeps the unset mark",
           "<iq type='result' id='1'><query xmlns='mcg:iq:joingame'><gamemode>1</gamemode></query></iq>",
           JoinGame{true, 1, unset, ""}},
          {"a result with an error is a failure",
           "<iq type='result' id='1'><query xmlns='mcg:iq:joingame'/><error xmlns='mcg:iq:joingame'>Full</error></iq>",
           JoinGame{false, 0, unset, "Full"}},
          {"error inside the query is not read",
           "<iq type='error' id='1'><query xmlns='mcg:iq:joingame'><error>x</error></query></iq>",
           JoinGame{true, 0, unset, ""}},
          {"no query: failure without text", "<iq type='error' id='1'><error xmlns='mcg:iq:joingame'>Full</error></iq>",
           JoinGame{false, 0, unset, ""}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readJoinAnswer(protocol::JoinKind::kJoin, iq); });

  // The same reader with the create kind. Game mode 2 is in the first answer but the record keeps
  // 0, so creating reports success or failure and no values. The query is matched by namespace: a
  // join answer handed to this kind counts as having no query, which gives a failure with empty
  // text.
  checkRows<JoinGame>(
      {
          {"made; values not read", "<iq type='result' id='1'><query xmlns='mcg:iq:createtable'><gamemode>2</gamemode>"
                                    "</query></iq>",
           JoinGame{true, 0, unset, ""}},
          {"refused", "<iq type='error' id='1'><query xmlns='mcg:iq:createtable'/>"
                      "<error xmlns='mcg:iq:createtable'>No chips</error></iq>",
           JoinGame{false, 0, unset, "No chips"}},
          {"the join namespace is not ours", "<iq type='result' id='1'><query xmlns='mcg:iq:joingame'/></iq>",
           JoinGame{false, 0, unset, ""}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readJoinAnswer(protocol::JoinKind::kCreate, iq); });
}

TEST(JoinMessagesTest, InvitationListAndPush) {
  // Sets five fields and leaves the rest at their defaults. The record's operator== also covers
  // tableType, spareFlag and destroy, so the list reader must leave those untouched.
  auto invitation = [](const char* table, const char* sender, const char* name, const char* points, double time) {
    InviteReceivedStruct i;
    i.tableId = table;
    i.sender = sender;
    i.senderName = name;
    i.pointValue = points;
    i.time = time;
    return i;
  };
  // The outcome depends on the flag and the query together. Success without a query gives no
  // record, while an error without one gives an empty record whose text stays empty even though
  // the stanza says "busy". With a query, an error takes the text beside it or else the default,
  // and invitations in the stanza are dropped. The time 1700000000.75 is exact in a double, so
  // plain equality works; "soon" reads as 0.
  checkFlagRows<InviteReceivedStructList>(
      {
          {"two in order, fraction kept", true,
           "<iq type='result' id='1'><query xmlns='mcg:iq:invitations'>"
           "<invitation><tableid>t1@x</tableid><sender>a@x</sender><name>Ann</name><pointvalue>10</pointvalue>"
           "<time>1700000000.75</time></invitation>"
           "<invitation><tableid>t2@x</tableid><time>soon</time></invitation></query></iq>",
           InviteReceivedStructList{{invitation("t1@x", "a@x", "Ann", "10", 1700000000.75),
                                     invitation("t2@x", "", "", "", 0)},
                                    ""}},
          {"success without query: no record", true, "<iq type='result' id='1'/>", std::nullopt},
          {"error with the server's text", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:invitations'><invitation><tableid>t</tableid></invitation>"
           "</query><error xmlns='mcg:iq:invitations'>busy</error></iq>",
           InviteReceivedStructList{{}, "busy"}},
          {"error with query only: the default text", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:invitations'/></iq>",
           InviteReceivedStructList{{}, "Error occured while retrieving invitation list"}},
          {"error without query: empty text", false,
           "<iq type='error' id='1'><error xmlns='mcg:iq:invitations'>busy</error></iq>", InviteReceivedStructList{}},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readInvitationList(ok, iq); });

  // Unlike the list, the push names its table through the iq's from attribute, and the inviter's
  // name comes in sendername instead of name.
  checkRows<InviteReceivedStruct>(
      {
          {"push from the table; destroy by presence",
           "<iq type='set' id='1' from='t9@tables.x/r'><query xmlns='mcg:iq:invitation'><tabletype>private</tabletype>"
           "<sender>a@x</sender><sendername>Ann</sendername><pointvalue>5</pointvalue><destroy/></query></iq>",
           make<InviteReceivedStruct>([](auto& i) {
             i.tableId = "t9@tables.x";
             i.tableType = "private";
             i.sender = "a@x";
             i.senderName = "Ann";
             i.pointValue = "5";
             // The destroy element is empty in the stanza: its presence alone sets the flag.
             i.destroy = true;
           })},
          {"no destroy", "<iq type='set' id='1' from='t9@tables.x'><query xmlns='mcg:iq:invitation'/></iq>",
           make<InviteReceivedStruct>([](auto& i) { i.tableId = "t9@tables.x"; })},
          {"no query", "<iq type='set' id='1' from='t9@tables.x'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readInvitationPush(iq); });
}

// Builds an expected record with three fields set. The comparison also covers the other texts and
// the list, so a value that strays into one of them fails the row.
GamePlayerInfoStruct playerInfo(const char* id, const char* money, const char* level) {
  GamePlayerInfoStruct record;
  record.playerId = id;
  record.money = money;
  record.level = level;
  return record;
}

TEST(BonusAndPlayerInfoTest, Answers) {
  // The text follows from the flag alone; no stanza is passed in.
  EXPECT_EQ(*protocol::readTimeBonusAnswer(true), "Success");
  EXPECT_EQ(*protocol::readTimeBonusAnswer(false), "Error While Claiming");

  // The second row has a level but no money, which catches a reader that fills fields by position
  // or ties one to the other. On success a missing player still gives an empty record, while an
  // error gives none even when the stanza holds a complete player element.
  checkFlagRows<GamePlayerInfoStruct>(
      {
          {"money and level each their own", true,
           "<iq type='result' id='1'><query xmlns='mcg:iq:playerinfo'><player><playerid>p@x</playerid>"
           "<money>1200</money><level>7</level></player></query></iq>",
           playerInfo("p@x", "1200", "7")},
          {"level without money", true,
           "<iq type='result' id='1'><query xmlns='mcg:iq:playerinfo'><player><level>3</level></player></query></iq>",
           playerInfo("", "", "3")},
          {"no player: an empty record", true,
           "<iq type='result' id='1'><query xmlns='mcg:iq:playerinfo'/></iq>", GamePlayerInfoStruct{}},
          {"error: no record", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:playerinfo'><player><level>3</level></player></query></iq>",
           std::nullopt},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readPlayerInfo(ok, iq); });
}

TEST(CouponAndInviteReplyTest, Answers) {
  // This reader returns text only on failure, so null means the coupon was accepted. On failure
  // the order is: the error beside the query, the error inside it, the default text if there is at
  // least a query, and an empty string if there is nothing. That last result is non-null and must
  // not be confused with success.
  checkFlagRows<std::string>(
      {
          {"success: nothing", true, "<iq type='result' id='1'><query xmlns='mcg:iq:redeemcoupon'/></iq>",
           std::nullopt},
          {"the iq's own error wins", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:redeemcoupon'><error>inner</error></query>"
           "<error xmlns='mcg:iq:redeemcoupon'>outer</error></iq>",
           std::string("outer")},
          {"error inside the query", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:redeemcoupon'><error>used</error></query></iq>",
           std::string("used")},
          {"empty query: the default with its line breaks", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:redeemcoupon'/></iq>",
           std::string("Sorry!\n\nError occured while verifying coupon code. Please try again.")},
          {"nothing at all: empty", false, "<iq type='error' id='1'/>", std::string()},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readCouponAnswer(ok, iq); });

  checkFlagRows<std::string>(
      {
          {"accepted: the table's bare address", true,
           "<iq type='result' id='1' from='t@tables.x/r'><query xmlns='mcg:iq:invitereply'/></iq>",
           std::string("t@tables.x")},
          {"accepted without query: nothing", true, "<iq type='result' id='1' from='t@tables.x'/>", std::nullopt},
          {"refused with text", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:invitereply'><error>gone</error></query></iq>",
           std::string("gone")},
          {"refused without text", false, "<iq type='error' id='1'><query xmlns='mcg:iq:invitereply'/></iq>",
           std::string("Error occured while syncing game")},
          {"refused without query", false, "<iq type='error' id='1'/>", std::string()},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readInviteReplyAnswer(ok, iq); });
}

TEST(ActiveTableTest, CheckAndJoinAnswers) {
  using talk_common::ActiveGameCheckStruct;
  using talk_common::JoinActiveGameStruct;
  checkFlagRows<ActiveGameCheckStruct>(
      {
          {"a full table address", true,
           "<iq type='result' id='1'><query xmlns='game:iq:activetable'><table>t7@tables.x/seat2</table></query></iq>",
           ActiveGameCheckStruct{buzz::Jid("t7@tables.x/seat2"), ""}},
          {"empty query: no table", true, "<iq type='result' id='1'><query xmlns='game:iq:activetable'/></iq>",
           ActiveGameCheckStruct{}},
          {"error text inside the query", false,
           "<iq type='error' id='1'><query xmlns='game:iq:activetable'><error>none</error>"
           "<table>t@x</table></query></iq>",
           ActiveGameCheckStruct{buzz::Jid(), "none"}},
          {"error without query: no default", false, "<iq type='error' id='1'/>", ActiveGameCheckStruct{}},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readActiveTable(ok, iq); });

  // Two rules are the reverse of the check answer above: the sender loses its resource, and the
  // error is read beside the query and not inside it. The choice is read on failure too, so "yes"
  // and "table over" can stand in one record. Without a from attribute the sender is an empty Jid.
  checkFlagRows<JoinActiveGameStruct>(
      {
          {"result from a full address: sender bare", true,
           "<iq type='result' id='1' from='t7@tables.x/seat2'><query xmlns='game:iq:joinactivetable'>"
           "<choice>yes</choice></query></iq>",
           JoinActiveGameStruct{buzz::Jid("t7@tables.x"), "yes", ""}},
          {"error beside the query is read", false,
           "<iq type='error' id='1' from='t7@tables.x'><query xmlns='game:iq:joinactivetable'><choice>yes</choice>"
           "</query><error xmlns='game:iq:joinactivetable'>table over</error></iq>",
           JoinActiveGameStruct{buzz::Jid("t7@tables.x"), "yes", "table over"}},
          {"error inside the query is not", false,
           "<iq type='error' id='1' from='t7@tables.x'><query xmlns='game:iq:joinactivetable'>"
           "<error>inner</error></query></iq>",
           JoinActiveGameStruct{buzz::Jid("t7@tables.x"), "", ""}},
          {"no from", true, "<iq type='result' id='1'/>", JoinActiveGameStruct{}},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readJoinActiveTable(ok, iq); });
}

TEST(ChatTest, PredefinedMessagesAndChatActions) {
  // Four children give three entries: the foreign element is skipped, but the empty pdm is kept as
  // an empty string and so holds its place between the other two. A missing query and an error
  // both give an empty record instead of null.
  checkFlagRows<GamePdmsStruct>(
      {
          {"three pdms, another element ignored", true,
           "<iq type='result' id='1'><query xmlns='game:iq:pdm'><pdm>Hi</pdm><other>x</other><pdm/>"
           "<pdm>Good game</pdm></query></iq>",
           GamePdmsStruct{{"Hi", "", "Good game"}}},
          {"no query", true, "<iq type='result' id='1'/>", GamePdmsStruct{}},
          {"error: empty", false, "<iq type='error' id='1'><query xmlns='game:iq:pdm'><pdm>Hi</pdm></query></iq>",
           GamePdmsStruct{}},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readPdms(ok, iq); });

  // The action is the name of the element found, and a stanza with both elements yields unblock.
  // Null is reserved for a successful answer without a query. An error gives a record with the
  // bare sender only; the player, the action and even the error text in the query are left out.
  checkFlagRows<GameChatActionStruct>(
      {
          {"unblock", true,
           "<iq type='result' id='1' from='t@tables.x/r'><query xmlns='game:iq:chatactions'><playerid>p@x</playerid>"
           "<unblock/></query></iq>",
           GameChatActionStruct{"t@tables.x", "p@x", "unblock", ""}},
          {"both: unblock wins", true,
           "<iq type='result' id='1' from='t@tables.x'><query xmlns='game:iq:chatactions'><unblock/><block/>"
           "</query></iq>",
           GameChatActionStruct{"t@tables.x", "", "unblock", ""}},
          {"result without query: no record", true, "<iq type='result' id='1' from='t@tables.x'/>", std::nullopt},
          {"error: only the sender", false,
           "<iq type='error' id='1' from='t@tables.x/r'><query xmlns='game:iq:chatactions'><playerid>p</playerid>"
           "<block/><error>no</error></query></iq>",
           GameChatActionStruct{"t@tables.x", "", "", ""}},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readChatAction(ok, iq); });
}

TEST(LeaderboardTest, Rows) {
  // Makes one heap-allocated row, since the board holds its rows through pointers. The callback
  // sets the fields that matter and the others stay at their defaults.
  auto leader = [](auto fill) {
    auto l = std::make_unique<LeaderInfoStruct>();
    fill(*l);
    return l;
  };
  struct Case {
    const char* name;
    bool ok;
    const char* xml;
    // A function that builds the expected board on demand, because the board refers to its rows by
    // pointer. The lambdas that capture by reference use leader above, which outlives the table.
    std::function<LeaderBoardInfo()> expected;
  } cases[] = {
      {"two rows in order; children in any order, others ignored", true,
       "<iq type='result' id='1'><query xmlns='mcg:iq:leaderboard'>"
       "<leader><money>900</money><name>Ann</name><xp>5</xp><user>a@x</user></leader>"
       "<leader><level>4</level></leader><leader/></query></iq>",
       [&] {
         // The first row's stanza also has xp 5, which is left out here. The comparison covers xp,
         // so the reader must really leave it alone.
         LeaderBoardInfo info;
         info.leaders.push_back(leader([](auto& l) {
           l.user = "a@x";
           l.name = "Ann";
           l.money = "900";
         }));
         info.leaders.push_back(leader([](auto& l) { l.level = "4"; }));
         // An empty leader element still yields a row of defaults. Skipping it would make the list
         // one short and shift any rows after it.
         info.leaders.push_back(leader([](auto&) {}));
         return info;
       }},
      {"every field", true,
       "<iq type='result' id='1'><query xmlns='mcg:iq:leaderboard'><leader><level>9</level><user>b@x</user>"
       "<name>Bo</name><gender>m</gender><hash>h</hash><money>1</money><image>http://p</image></leader>"
       "</query></iq>",
       [&] {
         // Lists the fields the reader fills. The rank, xp and two spare fields are compared as
         // well and have to keep their defaults.
         LeaderBoardInfo info;
         info.leaders.push_back(leader([](auto& l) {
           l.level = "9";
           l.user = "b@x";
           l.name = "Bo";
           l.gender = "m";
           l.hash = "h";
           l.money = "1";
           l.image = "http://p";
         }));
         return info;
       }},
      {"no query: empty, no error", true, "<iq type='result' id='1'/>", [] { return LeaderBoardInfo{}; }},
      {"error with the server's text", false,
       "<iq type='error' id='1'><error xmlns='mcg:iq:leaderboard'>later</error></iq>",
       [] {
         // The error stands directly in the iq, and its text is used although there is no query at
         // all.
         LeaderBoardInfo info;
         info.error = "later";
         return info;
       }},
      {"error inside the query: the default", false,
       "<iq type='error' id='1'><query xmlns='mcg:iq:leaderboard'><error>inner</error></query></iq>",
       [] {
         // An error nested in the query is not looked at, so its text "inner" is replaced by the
         // default.
         LeaderBoardInfo info;
         info.error = "Error retrieving leaderboard";
         return info;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = protocol::readLeaderBoard(c.ok, parseStanza(c.xml).get());
    // Holds for each row whatever the flag: failure is told through the error field, not through a
    // null result.
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == c.expected());
  }
}

TEST(InviteFriendsTest, InvitationAnswerAndInviteInfo) {
  // The sender is set, without its resource, only when a successful answer has a query; the second
  // row has a from attribute and still expects an empty record. On failure the error beside the
  // query goes before the one inside it, a query without any error gives the default text, and
  // neither leaves the text empty.
  checkFlagRows<GameRequestSuccessStruct>(
      {
          {"two friends from the table", true,
           "<iq type='result' id='1' from='t@tables.x/r'><query xmlns='mcg:iq:invitefriend'><friend>a@x</friend>"
           "<friend>b@x</friend></query></iq>",
           GameRequestSuccessStruct{"t@tables.x", {buzz::Jid("a@x"), buzz::Jid("b@x")}, ""}},
          {"result without query: empty", true, "<iq type='result' id='1' from='t@x'/>", GameRequestSuccessStruct{}},
          {"the iq's own error wins", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:invitefriend'><error>in</error></query>"
           "<error xmlns='mcg:iq:invitefriend'>out</error></iq>",
           GameRequestSuccessStruct{"", {}, "out"}},
          {"query without error: the default", false,
           "<iq type='error' id='1'><query xmlns='mcg:iq:invitefriend'/></iq>",
           GameRequestSuccessStruct{"", {}, "Error occured while inviting friends."}},
          {"neither: empty", false, "<iq type='error' id='1'/>", GameRequestSuccessStruct{}},
      },
      [](bool ok, const buzz::XmlElement* iq) { return protocol::readInviteFriendsAnswer(ok, iq); });

  // Leaves three elements open; each stanza built on it has to close invite_feature_info, query
  // and iq itself.
  const std::string head = "<iq type='result' id='1'><query xmlns='mcg:iq:inviteinfotesting'><invite_feature_info>";
  // The reader looks for watsapp_sharing, without the first h. The block spelt with the h is there
  // to show that it is ignored: the expected record leaves whatsAppSharing null.
  auto fbOnly = parseStanza(head + "<invite_incentive>500</invite_incentive><invite_code>K7</invite_code>"
                                   "<fb_sharing><msg>Join</msg></fb_sharing>"
                                   "<whatsapp_sharing><msg>spelt with h</msg></whatsapp_sharing>"
                                   "</invite_feature_info></query></iq>");
  InviteInfo expected;
  expected.incentive = 500;
  expected.inviteCode = "K7";
  expected.fbSharing = std::make_unique<FbSharing>(FbSharing{"Join", ""});
  auto got = protocol::readInviteInfo(fbOnly.get());
  ASSERT_TRUE(got);
  EXPECT_TRUE(*got == expected);

  // The incentive is read from its leading digits, so "12abc" gives 12 instead of 0 or a refusal.
  // Each sharing block here has a different set of children.
  auto all = parseStanza(head + "<invite_incentive>12abc</invite_incentive>"
                                "<watsapp_sharing><msg>w</msg><deep_link>l1</deep_link></watsapp_sharing>"
                                "<other_sharing><deep_link>l2</deep_link></other_sharing>"
                                "</invite_feature_info></query></iq>");
  got = protocol::readInviteInfo(all.get());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->incentive, 12);
  // Fatal, because the next lines dereference both pointers.
  ASSERT_TRUE(got->whatsAppSharing && got->otherSharing);
  EXPECT_EQ(*got->whatsAppSharing, (WhatsAppSharing{"w", "l1"}));
  EXPECT_EQ(*got->otherSharing, (OtherSharing{"", "l2"}));
  // An absent block stays a null pointer, whereas a block with missing children is a record with
  // empty strings, like the one with just a deep link above.
  EXPECT_FALSE(got->fbSharing);

  // Null covers both a query without the invite_feature_info element and a stanza without a query.
  // This reader takes no success flag, so it has the stanza alone to go by.
  for (const char* xml : {"<iq type='result' id='1'><query xmlns='mcg:iq:inviteinfotesting'/></iq>",
                          "<iq type='error' id='1'/>"}) {
    SCOPED_TRACE(xml);
    EXPECT_FALSE(protocol::readInviteInfo(parseStanza(xml).get()));
  }
}

TEST(AdminMessagesTest, Pushes) {
  const std::string head = "<iq type='set' id='1' from='game.x'><query xmlns='zorva:game:adminmessage'>";
  // Numbers never make the reader give up. 99999999999 is clamped to 2147483647, the largest
  // 32-bit signed value, where plain truncation would give 1215752191; "soon" and an empty element
  // read as 0. Of the four loyalty pairs three remain: day 2 keeps its first amount 20 and drops
  // 99, and day 5, which has no amount, gets 0.
  checkRows<AdminMessageInfo>(
      {
          {"message only", head + "<message>Maintenance at 3</message></query></iq>",
           make<AdminMessageInfo>([](auto& m) { m.message = "Maintenance at 3"; })},
          {"every text, in any order", head + "<action_url>a://b</action_url><type>offer</type><heading>H</heading>"
                                              "<subheading>S</subheading><positivebtn>OK</positivebtn>"
                                              "<negativebtn>Later</negativebtn><offer>50%</offer>"
                                              "<today>3</today><time_left>3600</time_left></query></iq>",
           make<AdminMessageInfo>([](auto& m) {
             // The message and the loyalty table are absent from this stanza and so are not set
             // here; the comparison still checks that they are at their defaults.
             m.type = "offer";
             m.heading = "H";
             m.subheading = "S";
             m.positiveButton = "OK";
             m.negativeButton = "Later";
             m.offer = "50%";
             m.actionUrl = "a://b";
             m.today = 3;
             m.timeLeft = 3600;
           })},
          {"empty time left reads 0", head + "<time_left/></query></iq>", AdminMessageInfo{}},
          {"loyalty table: first pair of a day wins, missing amount is 0",
           head + "<loyalty_bonus><day>2</day><amount>20</amount></loyalty_bonus>"
                  "<loyalty_bonus><day>1</day><amount>10</amount></loyalty_bonus>"
                  "<loyalty_bonus><day>2</day><amount>99</amount></loyalty_bonus>"
                  "<loyalty_bonus><day>5</day></loyalty_bonus></query></iq>",
           make<AdminMessageInfo>([](auto& m) { m.loyaltyBonus = {{1, 10}, {2, 20}, {5, 0}}; })},
          {"numbers past 32 bits are clamped, words read 0",
           head + "<today>99999999999</today><time_left>soon</time_left></query></iq>",
           make<AdminMessageInfo>([](auto& m) { m.today = 2147483647; })},
      },
      [](const buzz::XmlElement* iq) { return protocol::readAdminMessage(iq); });
}

TEST(ContactsAndPromotionsTest, Read) {
  auto push = parseStanza(
      "<iq type='set' id='1'><query xmlns='zorva:game:contacts'>"
      "<friend><name>Ann</name><fb_id>11</fb_id><jabber_id>a@x</jabber_id><status>online</status>"
      "<money>500</money></friend><friend><name>Bo</name><vcard/></friend><friend><name>Ann</name></friend>"
      "</query></iq>");
  auto got = protocol::readFriendsInfo(push.get());
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->end);
  // The list itself sits behind a pointer, hence the extra dereference here and below. The count
  // is fatal because three entries are indexed next.
  ASSERT_EQ(got->friends->size(), 3u);
  // The arguments run money before status, the reverse of the stanza. The last one is true when
  // the friend came without a vcard element.
  EXPECT_EQ((*got->friends)[0], FriendInfo("Ann", "11", "a@x", "", "500", "online", true));
  // An empty vcard element is enough to turn the last flag to false, while the card text stays
  // empty.
  EXPECT_EQ((*got->friends)[1], FriendInfo("Bo", "", "", "", "", "", false));
  // A second friend with the same name is kept as its own entry, so the reader neither merges nor
  // drops duplicates.
  EXPECT_EQ((*got->friends)[2], FriendInfo("Ann", "", "", "", "", "", true));

  // The closing push has an end element and no friends. It sets the flag and still supplies a
  // list, an empty one, so the list can be dereferenced in both kinds of push.
  got = protocol::readFriendsInfo(parseStanza("<iq type='set' id='1'><query xmlns='zorva:game:contacts'><end/>"
                                              "</query></iq>")
                                      .get());
  EXPECT_TRUE(got->end);
  EXPECT_TRUE(got->friends->empty());

  auto games = protocol::readPromotions(
      parseStanza("<iq type='result' id='1'><query xmlns='game:iq:promotions'><app><name>Rummy</name>"
                  "<imageurl>http://i</imageurl><applink>market://r</applink></app><app><name>Solo</name></app>"
                  "</query></iq>")
          .get());
  ASSERT_TRUE(games);
  // Apps stay in stanza order, and the missing image and link of the second become empty strings.
  // An error answer, checked next, gives an empty list and not null.
  EXPECT_EQ(*games, (PromotionalGameList{{"Rummy", "http://i", "market://r"}, {"Solo", "", ""}}));
  EXPECT_TRUE(protocol::readPromotions(parseStanza("<iq type='error' id='1'/>").get())->empty());
}

TEST(RematchAndProductListTest, Read) {
  // The answer is turned into one of two fixed texts; the server's own "x" is not passed on. The
  // success text needs no query either.
  EXPECT_EQ(*protocol::readRematchAnswer(
                parseStanza("<iq type='error' id='1'><error xmlns='mcg:iq:rematch'>x</error></iq>").get()),
            "Rematch Error");
  EXPECT_EQ(*protocol::readRematchAnswer(parseStanza("<iq type='result' id='1'/>").get()),
            "Connecting to previous table");

  // Products and offers are mixed in one query and have to be sorted into two lists.
  auto list = protocol::readProductList(
      true, parseStanza("<iq type='result' id='1'><query xmlns='game:iq:productlist'>"
                        "<productid name='Pile'>chips_1</productid><offervideo>v</offervideo>"
                        "<offerwall>w</offerwall><productid>chips_2</productid></query></iq>")
                .get());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->offers.size(), 2u);
  // The wall comes first although the stanza has the video before it, so offers follow a fixed
  // order by kind and not the stanza's order.
  EXPECT_EQ(list->offers[0]->offerKind, OfferStruct::kOfferWall);
  // The element's one text serves as both id and name, hence the doubled letter.
  EXPECT_EQ(list->offers[0]->offerId + list->offers[0]->offerName, "ww");
  EXPECT_EQ(list->offers[1]->offerKind, OfferStruct::kOfferVideo);
  EXPECT_EQ(list->offers[1]->offerId + list->offers[1]->offerName, "vv");
  ASSERT_EQ(list->getProducts().size(), 2u);
  // The id comes from the element's text and the name from its attribute. The slash keeps the two
  // apart, so a product without the attribute shows as "chips_2/".
  EXPECT_EQ(list->products[0]->productId + "/" + list->products[0]->name, "chips_1/Pile");
  EXPECT_EQ(list->products[1]->productId + "/" + list->products[1]->name, "chips_2/");

  // A failure still returns a record, with the default text when the stanza brings none. The next
  // check shows that an error directly in the iq replaces that default.
  EXPECT_EQ(protocol::readProductList(false, parseStanza("<iq type='error' id='1'/>").get())->errorText,
            "Error occured while retreiving product list");
  EXPECT_EQ(protocol::readProductList(
                false, parseStanza("<iq type='error' id='1'><error xmlns='game:iq:productlist'>down</error></iq>")
                           .get())
                ->errorText,
            "down");
}

}  // namespace
