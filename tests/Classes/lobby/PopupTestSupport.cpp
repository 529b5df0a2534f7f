/*
 * Finds what a popup shows by walking the node tree and telling nodes apart by their dynamic type,
 * and puts test data in place without any server message. The setters write straight into the
 * hub's records or the friend store, so a popup opened afterwards reads them as if they had
 * arrived. Constructing the fixture resets the leaderboard's retry state and installs a C++ number
 * formatter behind the Java bridge.
 */
#include "tests/Classes/lobby/PopupTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Classes/lobby/LeaderBoardLayer.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/engine/Label.h"
#include "platform/jni/Java.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "tests/support/EngineDriver.h"

namespace popuptest {

// A null node fails both casts and gives the empty string. So does a texture without a spec, which
// is how a downloaded picture differs from a built-in one.
std::string pictureOf(const plat::Node* node) {
  const plat::Texture2D* texture = nullptr;
  if (auto* sprite = dynamic_cast<const plat::Sprite*>(node)) texture = sprite->getTexture();
  if (auto* panel = dynamic_cast<const plat::Scale9Sprite*>(node)) texture = panel->getTexture();
  return texture && texture->getSpec() ? texture->getSpec()->name : std::string();
}

std::vector<std::string> labelsUnder(plat::Node* root) {
  std::vector<std::string> texts;
  for (plat::Node* node : testsupport::EngineDriver::findAll(
           root, [](plat::Node* n) { return dynamic_cast<plat::Label*>(n) != nullptr; }))
    texts.push_back(static_cast<plat::Label*>(node)->getString());
  return texts;
}

plat::Label* firstLabelUnder(plat::Node* root) {
  auto found = testsupport::EngineDriver::findAll(
      root, [](plat::Node* n) { return dynamic_cast<plat::Label*>(n) != nullptr; });
  return found.empty() ? nullptr : static_cast<plat::Label*>(found.front());
}

// The rank is not set here; setBoard numbers the rows.
std::unique_ptr<LeaderInfoStruct> leader(const std::string& user, const std::string& name,
                                         const std::string& money, const std::string& image) {
  auto entry = std::make_unique<LeaderInfoStruct>();
  entry->user = user;
  entry->name = name;
  entry->money = money;
  entry->image = image;
  return entry;
}

namespace {

// The Java number formatter: lakh and crore above 1e5, the digits below.
std::string shortChips(const std::string& digits) {
  // Text that does not start with a number parses as 0 and comes out as "0".
  const long long n = std::strtoll(digits.c_str(), nullptr, 10);
  const long long magnitude = n < 0 ? -n : n;
  char buffer[64];
  // The unit is chosen by magnitude but the signed value is printed: -250000 gives "-2.50 L". Both
  // limits are inclusive, so 100000 gives "1.00 L" while 99999 stays "99999". Rounding comes after
  // the choice, so 9999999 reads "100.00 L", not "1.00 Cr".
  if (magnitude >= 10000000LL)
    std::snprintf(buffer, sizeof buffer, "%.2f Cr", static_cast<double>(n) / 1e7);
  else if (magnitude >= 100000LL)
    std::snprintf(buffer, sizeof buffer, "%.2f L", static_cast<double>(n) / 1e5);
  else
    std::snprintf(buffer, sizeof buffer, "%lld", n);
  return buffer;
}

}  // namespace

PopupFixture::PopupFixture() {
  LeaderBoardLayer::resetEmptyRetriesForTests();
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "org/appshell/cpp/NumberFormatter", "getNumInLakhOrCrore", "(Ljava/lang/String;Z)Ljava/lang/String;",
      [](const std::vector<plat::jni::Value>& args) {
        // Only the text argument counts; the boolean is ignored.
        return plat::jni::Value(shortChips(std::get<std::string>(args.at(0))));
      });
}
PopupFixture::~PopupFixture() = default;

void PopupFixture::setMe(const std::string& jid, const std::string& name) {
  // The node is the part before '@'. An address without one is used whole, since find then returns
  // npos.
  hub->signIn().m_mineInfo = std::make_unique<CFriend>(name, jid.substr(0, jid.find('@')), jid, "online");
}

void PopupFixture::addFriend(const std::string& jid, const std::string& name, bool online) {
  CFriend* pal = new CFriend(name, jid.substr(0, jid.find('@')), jid, online ? "online" : "offline");
  g_mainApp->GetFriendStore()->AddFriend(pal);
}

void PopupFixture::setBoard(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) {
  // A new list replaces the old one, so a second call drops the earlier rows.
  hub->friends().m_leaderBoardList = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  int rank = 1;
  for (auto& row : rows) {
    // Overwrites any rank the caller gave, so the order of the vector alone decides.
    row->rank = std::to_string(rank++);
    hub->friends().m_leaderBoardList->push_back(std::move(row));
  }
}

void PopupFixture::open(plat::Node* popup, int z, int tag, plat::Node* parent) {
  if (!parent) parent = engine->mainLayer();
  parent->addChild(popup, z, tag);
  engine->frame();
}

}  // namespace popuptest
