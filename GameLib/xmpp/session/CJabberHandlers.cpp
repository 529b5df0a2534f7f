// The controller's handlers for cards, social posts, the gift and theme
// stores, ready-made chat messages and chat actions; the friends'
// leaderboard; and the login that waits for the device's position.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationRetriever.h"
#include "GameLib/services/foundation/Constants.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"

namespace {

// A record nobody is connected to take stays with its carrier, which hands
// it back to the keeper; otherwise the receiver owns it.
template <class Signal, class T, class... Leading>
void raiseWithRecord(Signal& signal, buzz::CarriedRecord<T>& record, const Leading&... leading) {
  // This test has to come before release(). Once released, the carrier no longer frees the record,
  // so an emission with nobody connected would lose the pointer.
  if (signal.is_empty()) return;
  // The leading values come first in the signal's argument list and the record last, so a store
  // signal is raised as (tag, store).
  signal(leading..., record.release());
}

// atoll semantics: leading digits, no digits give 0; out of range clamps.
int64_t decimal64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The comparison is made on the 64-bit value, before the cast, so a large number is clamped
// instead of wrapping: "3000000000" gives 2147483647, "-3000000000" gives -2147483648, "12abc"
// gives 12 and "abc" gives 0.
int32_t decimal32(const std::string& text) {
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

// Carries a heap record to the main thread. The raw pointer goes into its carrier before anything
// is posted, so it has an owner even if the closure never reaches this controller. `raise` runs on
// the main thread and picks the signal; the record stays in the carrier unless `raise` releases
// it.
template <class T, class Raise>
void CJabber::postRecord(T* record, Raise raise) {
  // Shared, so the closure can be copied; the last copy frees an untaken record.
  auto carried = std::make_shared<buzz::CarriedRecord<T>>(record);
  // The captured pointer is const inside the closure but the carrier it points to is not, which
  // lets `raise` release the record.
  postSelf([carried, raise](CJabber& self) { raise(self, *carried); });
}

// ---------------------------------------------------------------- cards and posts

void CJabber::OnVCardSet() {
  postSelf([](CJabber& self) { self.SignalVcardSet(); });
}

// The JID arrives by reference and is copied into the closure, because the caller's object may be
// gone by the time the main thread runs it.
void CJabber::OnVCardError(const buzz::Jid& jid, bool flag) {
  postSelf([jid, flag](CJabber& self) { self.SignalVcardError(jid, flag); });
}

void CJabber::OnBuddyVCardUpdated(const buzz::Jid& jid, const std::string& first,
                                  const std::string& second, const std::string& third, bool flag) {
  postSelf([jid, first, second, third, flag](CJabber& self) {
    self.SignalBuddyVcardUpdated(jid, first, second, third, flag);
  });
}

void CJabber::OnFBPostReceived(std::string /*text*/) {
  postSelf([](CJabber&) {});
}

// ---------------------------------------------------------------- gift store

void CJabber::OnBuyGiftItemReceived(std::string text) {
  postSelf([text](CJabber& self) { self.SignalBuyGiftItemReceived(text); });
}

void CJabber::OnBuyGiftItemError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalBuyGiftItemError(text); });
}

void CJabber::OnBuyGiftItemSuccess(GiftInfo* gift) {
  postRecord(gift, [](CJabber& self, buzz::CarriedRecord<GiftInfo>& record) {
    raiseWithRecord(self.SignalBuyGiftItemSuccess, record);
  });
}

void CJabber::OnGetGiftStoreHashError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalGiftStoreHashError(text); });
}

void CJabber::OnGetGiftStoreHashSuccess(std::string hash) {
  postSelf([hash](CJabber& self) { self.SignalGiftStoreHashSuccess(hash); });
}

void CJabber::OnGetGiftStoreItemsError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalGiftStoreItemsError(text); });
}

void CJabber::OnGetGiftStoreItemsSuccess(std::string tag, VirtualGiftStore* store) {
  // The tag is captured by value beside the record, so both reach the receiver in one emission and
  // the store can be matched to its tag.
  postRecord(store, [tag](CJabber& self, buzz::CarriedRecord<VirtualGiftStore>& record) {
    raiseWithRecord(self.SignalGiftStoreItemsSuccess, record, tag);
  });
}

void CJabber::OnGiftItemReceived(std::string index, std::string to, std::string from) {
  postSelf([index, to, from](CJabber& self) { self.SignalGiftItemReceived(index, to, from); });
}

// ---------------------------------------------------------------- theme store

void CJabber::OnGetThemeStoreHashError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalThemeStoreHashError(text); });
}

void CJabber::OnGetThemeStoreHashSuccess(std::string hash) {
  postSelf([hash](CJabber& self) { self.SignalThemeStoreHashSuccess(hash); });
}

void CJabber::OnGetThemeStoreItemsError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalThemeStoreItemsError(text); });
}

void CJabber::OnGetThemeStoreItemsSuccess(std::string tag, VirtualThemeStore* store) {
  postRecord(store, [tag](CJabber& self, buzz::CarriedRecord<VirtualThemeStore>& record) {
    raiseWithRecord(self.SignalThemeStoreItemsSuccess, record, tag);
  });
}

// No carrier is needed for a single theme: the copy dies with the closure whether or not anything
// is connected.
void CJabber::OnPurchaseThemeError(VirtualTheme theme) {
  postSelf([theme](CJabber& self) { self.SignalPurchaseThemeError(theme); });
}

void CJabber::OnPurchaseThemeSuccess(VirtualTheme theme) {
  postSelf([theme](CJabber& self) { self.SignalPurchaseThemeSuccess(theme); });
}

void CJabber::OnFeaturedThemeReceived(VirtualTheme theme) {
  postSelf([theme](CJabber& self) { self.SignalFeaturedThemeReceived(theme); });
}

// ---------------------------------------------------------------- chat

void CJabber::OnGetPdmsError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalGetPdmsError(text); });
}

void CJabber::OnGetPdmsSuccess(GamePdmsStruct* pdms) {
  postRecord(pdms, [](CJabber& self, buzz::CarriedRecord<GamePdmsStruct>& record) {
    raiseWithRecord(self.SignalGetPdmsSuccess, record);
  });
}

// A failed action hands over its record just as a successful one does, so a receiver of either
// signal becomes its owner.
void CJabber::OnChatActionError(GameChatActionStruct* action) {
  postRecord(action, [](CJabber& self, buzz::CarriedRecord<GameChatActionStruct>& record) {
    raiseWithRecord(self.SignalChatActionError, record);
  });
}

void CJabber::OnChatActionSuccess(GameChatActionStruct* action) {
  postRecord(action, [](CJabber& self, buzz::CarriedRecord<GameChatActionStruct>& record) {
    raiseWithRecord(self.SignalChatActionSuccess, record);
  });
}

// ---------------------------------------------------------------- leaderboard

void CJabber::OnLeaderBoardReceived(bool ok, LeaderBoardInfo* board) {
  buzz::CarriedRecord<LeaderBoardInfo> held(board);  // freed on every path
  buzz::SessionRecordKeeper* keeper = buzz::SessionServices::records();
  // On a failed answer, a missing board or no keeper to read the rows, the friend store stays as
  // it was and neither list signal is raised.
  if (!ok || !board || !keeper) return;
  const std::string user = m_settings ? m_settings->user() : std::string();
  for (const buzz::SessionRecordKeeper::LeaderRow& row : keeper->leaderRows(*board)) {
    CFriend* entry;
    // Only the node is compared, the part before the @, so the domain and resource of the row's
    // JID play no part in recognising the user's own row.
    if (buzz::Jid(row.jid).node() == user) {
      // The user's own row supplies just a name and JID; its money, XP and level are not copied.
      entry = new CurrentUser(row.name, row.jid, row.jid, "");
    } else {
      entry = new CFriend(row.name, row.jid, row.jid, STATUS_OFFLINE);
      // Money and XP are parsed as 64-bit values, while the level is clamped to 32 bits.
      entry->setMoney(decimal64(row.money));
      entry->setXp(decimal64(row.xp));
      entry->setLevel(decimal32(row.level));
    }
    m_friendStore->AddFriend(entry);
  }
  // Both lists are read back from the store after the last row has joined, so receivers see the
  // merged result. The signals are raised directly because this already runs on the main thread.
  SignalFriendsLeaderBoard(m_friendStore->GetFriendsLeaderBoard());
  SignalFriendList(m_friendStore->GetFriendList());
}

// ---------------------------------------------------------------- location login

void CJabber::TrackLocationAndLogin() {
  // Tests the raw pointer, not liveThread(), which reports null during a tear-down: a thread still
  // being taken down must refuse a new login too.
  if (m_thread.load() != nullptr) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, m_logTag,
                                        "Returning as Not LoggedOut");
    return;
  }
  Init();
  // Each location login takes the next number. If a second one takes 2 while the first is still
  // waiting, the late answer carrying 1 no longer matches and is ignored.
  const uint64_t login = ++m_locationLogin;
  const uint64_t generation = m_generation;
  // The plug-in answers on its own thread, perhaps after this controller is
  // gone: only values travel, and the work is done on the main thread.
  zorva::LocationRetriever::getInstance()->getLocation(
      [generation, login](bool /*found*/, std::string latitude, std::string longitude) {
        // The generation is checked as well as the login number because a new controller counts
        // its logins from zero again: an old answer numbered 1 could otherwise match the new
        // controller's first login.
        PostToMain([generation, login, latitude, longitude] {
          CJabber* self = m_jabber;
          if (self && self->m_generation == generation)
            self->onLocationForLogin(login, latitude, longitude);
        });
      });
}

void CJabber::onLocationForLogin(uint64_t login, const std::string& latitude,
                                 const std::string& longitude) {
  // Only for the thread this login made, still waiting: an answer that comes
  // after a tear-down or another login changes nothing.
  talk_base::Thread* thread = liveThread();
  // The started() test also stops a repeated answer to the same login from starting the thread and
  // posting the connect twice.
  if (login != m_locationLogin.load() || !thread || thread->started()) return;
  if (m_settings) {
    buzz::LocationStruct location;
    location.latitude = latitude;
    location.longitude = longitude;
    // The settings are filled in before Start(), while the XMPP thread is not yet running. The
    // retriever's found flag is ignored, so the login goes ahead with whatever strings came back.
    m_settings->set_location(location);
    m_settings->set_network_type(zorva::DeviceHelper::getInstance()->getNetworkType());
  }
  if (buzz::SessionPurchases* purchases = buzz::SessionServices::purchases())
    purchases->load(*this, m_settings ? m_settings->store_public_key() : std::string());
  // Cleared before the thread starts, so that a logout request left from an earlier session is not
  // taken for one against this login.
  m_logoutRequested = false;
  thread->Start();
  // These go straight to the thread because post() drops messages until the session is open. They
  // are handled in OnMessage on the XMPP thread, the task poll ahead of the connect.
  thread->Post(this, MSG_POLL_TASKS);
  thread->Post(this, MSG_CONNECT);
}
