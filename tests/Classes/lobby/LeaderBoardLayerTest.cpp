// The leaderboard popup: the row order around the own row, badges and rank
// numbers, names cut to 16 characters, presence on others' rows only, the
// placeholder row of a list that shrank, the guest's layout, the recount of
// an empty list, the late pictures, keys and touches, and a snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/lobby/MainScene.h"
#include "platform/UserDefault.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Texture2D.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestHome.h"

namespace {

using popuptest::leader;
using popuptest::pictureOf;
using testsupport::EngineDriver;

// Passed to setMe() and, where the own record is wanted, used as the address of a leader record.
// That match is what makes a record the pinned row.
constexpr const char* kMe = "me@guest.tivoka.test";

// What one row shows: "main"/"other", the badge or rank text, the name.
std::string rowSummary(plat::TableViewCell* cell) {
  // Two kinds of nothing are kept apart: "(no cell)" when the table gave no cell, and "(empty)"
  // for a cell without a background, as in row 0 when the own record is missing.
  if (!cell) return "(no cell)";
  plat::Node* background = cell->getChildByTag(LeaderBoardLayer::kRowBackgroundTag);
  if (!background) return "(empty)";
  // The own row is recognised by its background picture, not by its place.
  std::string line = pictureOf(background) == "tvka_lb_mainplayer.png" ? "main " : "other ";
  // A row has either a rank label or a badge. The label is looked for first, and the children are
  // searched for a badge when there is none.
  if (auto* rank = background->getChildByTag<plat::Label*>(LeaderBoardLayer::kRankTag)) {
    line += "#" + rank->getString();
  } else {
    // A badge's name starts with tvka_lb_ and also contains player.png. So tvka_lb_3rdplayer.png
    // is taken, while tvka_lb_online.png fails the second test and the avatar player_male.png the
    // first.
    for (plat::Node* child : background->getChildren())
      if (pictureOf(child).find("tvka_lb_") == 0 && pictureOf(child).find("player.png") != std::string::npos)
        line += pictureOf(child);
  }
  if (auto* name = background->getChildByTag<plat::Label*>(LeaderBoardLayer::kNameTag))
    line += " " + name->getString();
  return line;
}

// Tests set the own address, the friends and the list first and open the board last, because the
// board counts its rows from the hub's list and keeps that count until the next refresh.
class LeaderBoardLayerTest : public popuptest::PopupFixture {
 protected:
  LeaderBoardLayer* openBoard() {
    LeaderBoardLayer* board = LeaderBoardLayer::createLeaderBoard();
    open(board, LeaderBoardLayer::kLobbyDepth, LeaderBoardLayer::kLobbyTag);
    return board;
  }
  // Asks the board for each cell directly, so a row is included whether or not it is scrolled into
  // view.
  std::vector<std::string> rows(LeaderBoardLayer* board) {
    std::vector<std::string> lines;
    // Rows built the way the table asks for them, in order.
    for (int i = 0; i < board->getRowCount(); ++i)
      lines.push_back(rowSummary(board->tableCellAtIndex(board->getTableView(), i)));
    return lines;
  }
  // The place counts from 1, and 0 leaves the own record out. Place 3 gives Ann 5000, Bob 4000, Me
  // 3000, Cid 2000, Dee 1000; Eve appears just when the place is 0.
  void fiveWithMeAt(int place) {
    std::vector<std::unique_ptr<LeaderInfoStruct>> list;
    const char* names[] = {"Ann", "Bob", "Cid", "Dee", "Eve"};
    // The index "other" moves on only when a name is used, so no name is skipped at the own place.
    for (int i = 0, other = 0; i < 5; ++i) {
      const std::string money = std::to_string(5000 - i * 1000);
      if (i + 1 == place)
        list.push_back(leader(kMe, "Me", money));
      else
        list.push_back(leader(std::string(names[other]) + "@guest.tivoka.test", names[other], money)), ++other;
    }
    setBoard(std::move(list));
  }
};

// The own record moves to row 0 but keeps its true rank, and the others keep theirs. At place 3,
// Ann and Bob have the first two badges and Cid follows with #4, since the third place is shown by
// the pinned row.
TEST_F(LeaderBoardLayerTest, RowsPinTheOwnRecordAndShowEveryOtherOnce) {
  launchToLobby();
  setMe(kMe);
  struct Case {
    int place;  // 0: not in the list
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {3,
       {"main tvka_lb_3rdplayer.png Me", "other tvka_lb_firstplayer.png Ann", "other tvka_lb_secondplayer.png Bob",
        "other #4 Cid", "other #5 Dee"}},
      {1,
       {"main tvka_lb_firstplayer.png Me", "other tvka_lb_secondplayer.png Ann", "other tvka_lb_3rdplayer.png Bob",
        "other #4 Cid", "other #5 Dee"}},
      // Without the own record row 0 stays empty and the five follow.
      {0,
       {"(empty)", "other tvka_lb_firstplayer.png Ann", "other tvka_lb_secondplayer.png Bob",
        "other tvka_lb_3rdplayer.png Cid", "other #4 Dee", "other #5 Eve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    fiveWithMeAt(c.place);
    LeaderBoardLayer* board = openBoard();
    EXPECT_EQ(rows(board), c.expected);
    // The board is removed and a frame run before the next case, so two boards do not stand under
    // the same tag.
    board->removeFromParentAndCleanup(true);
    engine->frame();
  }
}

TEST_F(LeaderBoardLayerTest, RankTenIsANumberAndNamesAreCutAfterSixteenCharacters) {
  launchToLobby();
  setMe(kMe);
  std::vector<std::unique_ptr<LeaderInfoStruct>> list;
  // With the own record in first place, row and rank run together: the four names take rows 1 to 4
  // and ranks 2 to 5.
  list.push_back(leader(kMe, "Me", "900"));
  // Names of 16 and 17 characters, plain and accented. The longer ones keep 13 characters and get
  // three dots, which makes 16 again. Accented letters take more than one byte in UTF-8, so a cut
  // that counted bytes would wrongly shorten the last name.
  const std::vector<std::string> names = {"Sixteen_chars_ok", "Seventeen_chars_x", "Ünïcödé_ñämé_äöüß",
                                          "Ünïcödé_ñämé_äöü"};
  for (size_t i = 0; i < names.size(); ++i)
    list.push_back(leader("p" + std::to_string(i) + "@guest.tivoka.test", names[i], "10"));
  // Five fillers bring the list to ten records, so row 9 carries rank 10, the first with two
  // digits.
  for (int i = 5; i < 10; ++i) list.push_back(leader("q" + std::to_string(i) + "@guest.tivoka.test", "Q", "1"));
  setBoard(std::move(list));
  LeaderBoardLayer* board = openBoard();
  auto shown = rows(board);
  EXPECT_EQ(shown[1], "other tvka_lb_secondplayer.png Sixteen_chars_ok");
  EXPECT_EQ(shown[2], "other tvka_lb_3rdplayer.png Seventeen_cha...");
  EXPECT_EQ(shown[3], "other #4 Ünïcödé_ñämé_...");
  EXPECT_EQ(shown[4], "other #5 Ünïcödé_ñämé_äöü");
  EXPECT_EQ(shown[9], "other #10 Q");
}

TEST_F(LeaderBoardLayerTest, PresenceOnOthersRowsOnlyAndTheOwnMoneyIsTheHubs) {
  launchToLobby();
  setMe(kMe);
  addFriend("ann@guest.tivoka.test", "Ann", true);
  addFriend("bob@guest.tivoka.test", "Bob", false);
  // Differs from the 100 in the own record, so the money label tells which of the two was shown.
  hub->setMoney("1250000");
  std::vector<std::unique_ptr<LeaderInfoStruct>> list;
  list.push_back(leader("ann@guest.tivoka.test", "Ann", "5000"));
  list.push_back(leader(kMe, "Me", "100"));
  list.push_back(leader("bob@guest.tivoka.test", "Bob", "30"));
  list.push_back(leader("zed@guest.tivoka.test", "Zed", "20"));
  setBoard(std::move(list));
  LeaderBoardLayer* board = openBoard();
  // Gives the bare picture name just when icon and text are both there. An icon alone gets " (no
  // text)" and a text alone "text without icon", so half a presence display fails the comparison.
  // Of the labels, either "online" or "offline" will do.
  auto presence = [&](int row) {
    plat::Node* background = board->getTableView()->cellAtIndex(row)->getChildByTag(LeaderBoardLayer::kRowBackgroundTag);
    plat::Node* icon = background->getChildByTag(LeaderBoardLayer::kPresenceIconTag);
    auto texts = popuptest::labelsUnder(background);
    const bool said = std::find(texts.begin(), texts.end(), "online") != texts.end() ? true
                      : std::find(texts.begin(), texts.end(), "offline") != texts.end();
    if (!icon) return std::string(said ? "text without icon" : "none");
    return pictureOf(icon) + (said ? "" : " (no text)");
  };
  // The own record is second in the list but pinned to row 0, so Ann, Bob and Zed are rows 1, 2
  // and 3.
  EXPECT_EQ(presence(0), "none");
  EXPECT_EQ(presence(1), "tvka_lb_online.png");
  EXPECT_EQ(presence(2), "tvka_lb_offline.png");
  // A player the friend store does not know counts as offline.
  EXPECT_EQ(presence(3), "tvka_lb_offline.png");
  // The own record is not in the store as a friend, so its money stays the row's.
  auto* money = board->getTableView()->cellAtIndex(0)->getChildByTag(LeaderBoardLayer::kRowBackgroundTag)
                    ->getChildByTag<plat::Label*>(LeaderBoardLayer::kMoneyTag);
  // The expected text goes through the hub's own formatting, so the test does not depend on how
  // amounts are shortened.
  EXPECT_EQ(money->getString(), hub->getMoneyInShortFormat("100"));
}

TEST_F(LeaderBoardLayerTest, ARowPastAShrunkListShowsThePlaceholder) {
  launchToLobby();
  setMe(kMe);
  fiveWithMeAt(1);
  LeaderBoardLayer* board = openBoard();
  ASSERT_EQ(board->getRowCount(), 5);
  // Shortens the hub's list behind the board's back. The board still counts 5 rows, so row 4 now
  // has no record.
  hub->friends().m_leaderBoardList->resize(3);
  // Rebuilds just this one cell. A full refresh would recount the list and the row would be gone
  // before it could be checked.
  board->getTableView()->updateCellAtIndex(4);
  plat::Node* background =
      board->getTableView()->cellAtIndex(4)->getChildByTag(LeaderBoardLayer::kRowBackgroundTag);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getChildByTag<plat::Label*>(LeaderBoardLayer::kRankTag)->getString(), "Unknown");
  EXPECT_EQ(background->getChildByTag<plat::Label*>(LeaderBoardLayer::kNameTag)->getString(), "Unknown");
  EXPECT_EQ(background->getChildByTag<plat::Label*>(LeaderBoardLayer::kMoneyTag)->getString(),
            hub->getMoneyInShortFormat("0"));
  EXPECT_EQ(pictureOf(background->getChildByTag(LeaderBoardLayer::kPresenceIconTag)), "tvka_lb_offline.png");
  // The placeholder is one shared record, the same every time.
  EXPECT_EQ(board->getLeaderBoardInfoForIndex(7), board->getLeaderBoardInfoForIndex(-1));
  // The placeholder's address is a fixed word, while its visible texts are "Unknown" and a balance
  // of 0.
  EXPECT_EQ(board->getLeaderBoardInfoForIndex(7)->user, "Ad");
  // The next recount takes the shorter list.
  board->refreshLeaderboardList();
  // Here the row count comes down from 5 to the 3 records left.
  EXPECT_EQ(board->getRowCount(), 3);
}

TEST_F(LeaderBoardLayerTest, AGuestGetsALastEmptyRowNoBackgroundAndSmallerButtons) {
  launchToLobby();
  // Stored before the board is created, so the board finds the guest login when it lays itself
  // out.
  plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "GUEST");
  setMe(kMe);
  std::vector<std::unique_ptr<LeaderInfoStruct>> list;
  list.push_back(leader("ann@guest.tivoka.test", "Ann", "50"));
  list.push_back(leader("bob@guest.tivoka.test", "Bob", "40"));
  setBoard(std::move(list));
  LeaderBoardLayer* board = openBoard();
  EXPECT_TRUE(board->isGuest());
  // The own record is missing: an empty row 0, the two, the guest row.
  EXPECT_EQ(rows(board), (std::vector<std::string>{"(empty)", "other tvka_lb_firstplayer.png Ann",
                                                   "other tvka_lb_secondplayer.png Bob", "(empty)"}));
  // Searches everything on screen, not just the board, so the background picture must not appear
  // under another parent either.
  auto backgrounds = engine->findAll([](plat::Node* n) { return pictureOf(n) == "tvka_lb_bg.png"; });
  EXPECT_TRUE(backgrounds.empty());
  plat::Scale9Sprite* body =
      board->getSpriteWithTextAndImageWithSize("OK", "whatever.png", plat::Size::ZERO, plat::Color3B::WHITE);
  // For a guest the picture asked for is replaced by the guest's own button body, and the width
  // for a short label is 120 where other players get 200.
  EXPECT_EQ(pictureOf(body), "tvka_ingameleaderboard.png");
  EXPECT_FLOAT_EQ(body->getContentSize().width, 120);
  // Row 3 is the extra guest row, after the empty row 0 and two records. It has its own height,
  // while an ordinary row is 0.17 * 640 = 108.8.
  const plat::Size guestRow = board->tableCellSizeForIndex(board->getTableView(), 3);
  EXPECT_GT(guestRow.height, 45);
  EXPECT_EQ(board->tableCellSizeForIndex(board->getTableView(), 2).height, 0.17f * 640);
}

// A size other than ZERO is taken as it is. With ZERO the width is 200 or, for a longer label, the
// label's width plus 20, and the height is then twice the label's.
TEST_F(LeaderBoardLayerTest, ButtonBodiesTakeTheGivenSizeOrFollowTheLabel) {
  launchToLobby();
  setBoard({});
  LeaderBoardLayer* board = openBoard();
  const plat::Color3B white = plat::Color3B::WHITE;
  EXPECT_FLOAT_EQ(board->getSpriteWithTextAndImageWithSize("OK", "", plat::Size(77, 33), white)->getContentSize().width, 77);
  EXPECT_FLOAT_EQ(board->getSpriteWithTextAndImageWithSize("OK", "", plat::Size::ZERO, white)->getContentSize().width, 200);
  // Forty wide letters make the label wider than the default body, so the body has to follow it.
  const std::string wide(40, 'w');
  plat::Scale9Sprite* body = board->getSpriteWithTextAndImageWithSize(wide, "", plat::Size::ZERO, white);
  auto* label = popuptest::firstLabelUnder(body);
  EXPECT_FLOAT_EQ(body->getContentSize().width, label->getContentSize().width + 20);
  EXPECT_FLOAT_EQ(body->getContentSize().height, 2 * label->getContentSize().height);
}

// The retry count is shared by all boards of a run, not kept per popup. It ends at two, so an
// empty list does not keep the board recounting for ever.
TEST_F(LeaderBoardLayerTest, AnEmptyListIsRecountedTwicePerRun) {
  launchToLobby();
  LeaderBoardLayer* board = openBoard();
  EXPECT_EQ(board->getRowCount(), 0);
  // Opening the board on an empty list has already used the first retry.
  EXPECT_EQ(LeaderBoardLayer::emptyRetries(), 1);
  // Long enough for the pending retry to run, which takes the count from 1 to 2. The same wait
  // again changes nothing, and no action is left running.
  engine->advanceMs(1050);
  EXPECT_EQ(LeaderBoardLayer::emptyRetries(), 2);
  engine->advanceMs(1050);
  EXPECT_EQ(LeaderBoardLayer::emptyRetries(), 2);
  EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
  // A second popup finds the retries used up.
  board->removeFromParentAndCleanup(true);
  // This board starts with the count at 2, so it schedules no recount of its own and depends on
  // refreshLeaderboardList() being called.
  LeaderBoardLayer* again = openBoard();
  EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
  // A list that arrives later is counted on the next refresh.
  setMe(kMe);
  fiveWithMeAt(2);
  again->refreshLeaderboardList();
  EXPECT_EQ(again->getRowCount(), 5);
}

TEST_F(LeaderBoardLayerTest, PicturesReplaceTheAvatarOnlyWhenTheyArePictures) {
  startWeb();
  launchToLobby();
  setMe(kMe);
  // A small valid picture. The other three addresses fail in different ways: no such file, an
  // empty body, and bytes that are not an image.
  const std::string png = apptest::pngBytes(8, 8, plat::Color4B(0, 200, 0, 255));
  std::vector<std::unique_ptr<LeaderInfoStruct>> list;
  list.push_back(leader(kMe, "Me", "900"));
  list.push_back(leader("a@guest.tivoka.test", "Pic", "50", served("a.png", png)));
  list.push_back(leader("b@guest.tivoka.test", "Missing", "40", web->https("/served/none.png")));
  list.push_back(leader("c@guest.tivoka.test", "Empty", "30", served("c.png", "")));
  list.push_back(leader("d@guest.tivoka.test", "Text", "20", served("d.png", "not a picture")));
  setBoard(std::move(list));
  LeaderBoardLayer* board = openBoard();
  // The avatar is the first child of the row's clipping node that is not inverted. An inverted one
  // is passed over, and a row without a match gives nullptr.
  auto avatarOf = [&](int row) -> plat::Sprite* {
    plat::Node* background = board->getTableView()->cellAtIndex(row)->getChildByTag(LeaderBoardLayer::kRowBackgroundTag);
    for (plat::Node* child : background->getChildren()) {
      auto* mask = dynamic_cast<plat::ClippingNode*>(child);
      if (mask && !mask->isInverted()) return dynamic_cast<plat::Sprite*>(mask->getChildren().front());
    }
    return nullptr;
  };
  // The own row has no picture address: it shows the hub's avatar and asks nothing.
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/d.png") == 1; }));
  // A texture made from downloaded bytes has no spec, unlike one loaded by name, so a null spec
  // shows that the picture has replaced the avatar.
  ASSERT_TRUE(pumpUntil([&] { return avatarOf(1)->getTexture()->getSpec() == nullptr; }));
  // The three failed downloads must leave the default avatar in place. The row number is printed
  // on failure, since the rows share one check.
  for (int row : {2, 3, 4}) EXPECT_EQ(pictureOf(avatarOf(row)), "player_male.png") << row;
  EXPECT_EQ(pictureOf(avatarOf(0)), "player_male.png");
  // One request for each address: a failed picture is not asked for again.
  for (const char* path : {"/served/a.png", "/served/none.png", "/served/c.png", "/served/d.png"})
    EXPECT_EQ(webRequests(path), 1u) << path;
}

// The request is held at the server until the board is gone, so the answer comes back for a row
// that no longer exists. The test holds if the late picture is dealt with without touching that
// row.
TEST_F(LeaderBoardLayerTest, APictureArrivingAfterTheCloseLandsOnNothingShown) {
  startWeb();
  launchToLobby();
  setMe(kMe);
  // The file must be in the served folder before the board opens, since opening it starts the
  // download through the gate address.
  testsupport::writeWholeFile(web->servedFolder() + "late.png", apptest::pngBytes(8, 8, plat::Color4B(9, 9, 9, 255)));
  std::vector<std::unique_ptr<LeaderInfoStruct>> list;
  list.push_back(leader(kMe, "Me", "900"));
  list.push_back(leader("a@guest.tivoka.test", "Late", "50", web->https("/gate/late?file=late.png")));
  setBoard(std::move(list));
  LeaderBoardLayer* board = openBoard();
  // Closing before the request has reached the gate would test a download that had not begun.
  ASSERT_TRUE(web->waitForLine("GATE late"));
  board->removeFromParentAndCleanup(true);
  // Two frames let the removal finish before the answer is let through.
  engine->frame(2);
  web->release("late");
  EXPECT_TRUE(pumpUntil([&] { return web->countLines("DONE late") == 1; }));
  // Waits for the client side too: the server having sent the picture does not yet mean that its
  // arrival has been handled.
  EXPECT_TRUE(pumpUntil(webSettled));
}

TEST_F(LeaderBoardLayerTest, KeysStopAtThePopupAndTouchesAreSwallowed) {
  launchToLobby();
  setMe(kMe);
  fiveWithMeAt(2);
  // Counts the keys that reach the layer below. It has to stay 0 for the menu key and also for the
  // back key, which closes the popup.
  int below = 0;
  auto* listener = plat::EventListenerKeyboard::create();
  listener->onKeyReleased = [&below](plat::EventKeyboard::KeyCode, plat::Event*) { ++below; };
  // Tied to the main layer, the listener ranks by the drawing order, so the board above it is
  // offered each key first and can stop it there.
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, engine->mainLayer());
  LeaderBoardLayer* board = openBoard();
  engine->key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(engine->findByTag(LeaderBoardLayer::kLobbyTag), board);
  // A touch outside the list does nothing; the close control stays hidden.
  engine->tap({20, 20});
  EXPECT_EQ(engine->findByTag(LeaderBoardLayer::kLobbyTag), board);
  // The close control exists in the tree but is hidden, so the back key is the way out that this
  // test uses.
  EXPECT_FALSE(EngineDriver::isShown(engine->findByTag(LeaderBoardLayer::kCloseMenuTag)));
  engine->backKey();
  EXPECT_EQ(engine->findByTag(LeaderBoardLayer::kLobbyTag), nullptr);
  EXPECT_EQ(below, 0);
}

// The rows cover an online friend, players unknown to the friend store, the own record moved up
// from third place, and a 20-character name that is cut to "Bob With A Lo...".
TEST_F(LeaderBoardLayerTest, Snapshot) {
  launchToLobby();
  setMe(kMe);
  addFriend("ann@guest.tivoka.test", "Ann", true);
  std::vector<std::unique_ptr<LeaderInfoStruct>> list;
  list.push_back(leader("ann@guest.tivoka.test", "Ann Online", "2500000"));
  list.push_back(leader("bob@guest.tivoka.test", "Bob With A Long Name", "1250000"));
  list.push_back(leader(kMe, "Me", "900000"));
  list.push_back(leader("dee@guest.tivoka.test", "Dee", "4000"));
  list.push_back(leader("eve@guest.tivoka.test", "Eve", "12"));
  setBoard(std::move(list));
  LeaderBoardLayer* board = openBoard();
  // A fixed step before the comparison, so the board is at the same moment of its time in each
  // run.
  engine->advanceMs(100);
  // The popup alone: the lobby behind it changes with the lobby.
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_leaderboard", board));
}

}  // namespace
