// A theme store, game requests between players, a games list and two
// advertisement pushes: tasks of the older style that nothing starts, kept
// with their message forms. Everything here, signals included, runs on the
// XMPP thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/tasks/lobby/StoredRequestTask.h"
// VirtualTheme: the session controller's theme signals carry it by value.
#include "GameLib/xmpp/session/SessionRecords.h"

struct VirtualThemeCategory {
  std::string ctype;
  std::vector<VirtualTheme> themes;
};

struct VirtualThemeStore {
  std::string spareText1;
  std::string url;
  std::string spareText2;
  std::string count;
  std::vector<VirtualThemeCategory> categories;
};

struct GamesListItemStruct {
  std::string fbId;
  std::string jabberId;
  std::string name;
  std::string gameId;
  std::string gameName;
  std::string state;
  std::string time;
  bool isDealer = false;
  bool isBaazi = false;
};

namespace buzz {

// "game:iq:broadcast:featuredtheme"
class FeaturedThemeListenerTask : public StoredPushListener {
 public:
  explicit FeaturedThemeListenerTask(talk_base::TaskParent* parent);
  sigslot::signal1<VirtualTheme> SignalPush;

 protected:
  void OnPush(const XmlElement* iq) override;
};

// "game:iq:purchasetheme"
class GamePurchaseThemeTask : public StoredRequestTask {
 public:
  explicit GamePurchaseThemeTask(talk_base::TaskParent* parent);
  int purchaseTheme(const std::string& to, const std::string& name, const std::string& index,
                    const std::string& cost);
  sigslot::signal1<VirtualTheme> SignalError;
  sigslot::signal1<VirtualTheme> SignalResult;

 protected:
  void OnAnswer(const XmlElement* answer) override;

 private:
  std::string name_, index_, cost_;
};

// "game:iq:themehash"
class GetThemeStoreHashTask : public StoredRequestTask {
 public:
  explicit GetThemeStoreHashTask(talk_base::TaskParent* parent);
  int GetThemeStoreHash(const std::string& to);
  sigslot::signal1<std::string> SignalError;
  sigslot::signal1<std::string> SignalResult;

 protected:
  void OnAnswer(const XmlElement* answer) override;
};

// "game:iq:themeitems"; the store record belongs to the receiver.
class GetThemeStoreItemsTask : public StoredRequestTask {
 public:
  explicit GetThemeStoreItemsTask(talk_base::TaskParent* parent);
  int GetThemeStoreItems(const std::string& to, const std::string& tag);
  sigslot::signal1<std::string> SignalError;
  sigslot::signal2<std::string, VirtualThemeStore*> SignalResult;

 protected:
  void OnAnswer(const XmlElement* answer) override;

 private:
  std::string tag_;
};

// "game:iq:confirm": (game, game id, player, dealer present, baazi present)
class GameRequestListenerTask : public StoredPushListener {
 public:
  explicit GameRequestListenerTask(talk_base::TaskParent* parent);
  sigslot::signal5<std::string, std::string, std::string, bool, bool> SignalPush;

 protected:
  void OnPush(const XmlElement* iq) override;
};

// "game:iq:reply": (game, game id, player, accept present, baazi present)
class GameRequestResponseListenerTask : public StoredPushListener {
 public:
  explicit GameRequestResponseListenerTask(talk_base::TaskParent* parent);
  sigslot::signal5<std::string, std::string, std::string, bool, bool> SignalPush;

 protected:
  void OnPush(const XmlElement* iq) override;
};

// "game:iq:list"; the list belongs to the receiver.
class GetGamesListTask : public StoredRequestTask {
 public:
  explicit GetGamesListTask(talk_base::TaskParent* parent);
  int GetGamesList(const Jid& to);
  sigslot::signal1<std::string> SignalError;
  sigslot::signal0<> SignalNothing;  // never raised
  sigslot::signal1<std::vector<GamesListItemStruct>*> SignalResult;

 protected:
  void OnAnswer(const XmlElement* answer) override;
};

// "game:iq:zorvaad": (link, click link)
class ZorvaAdListenerTask : public StoredPushListener {
 public:
  explicit ZorvaAdListenerTask(talk_base::TaskParent* parent);
  sigslot::signal2<std::string, std::string> SignalPush;

 protected:
  void OnPush(const XmlElement* iq) override;
};

// "game:iq:ad": (when to show, in the base clock's milliseconds plus the
// time-out's milliseconds / 1000, as sent; provider)
class ShowAdListenerTask : public StoredPushListener {
 public:
  explicit ShowAdListenerTask(talk_base::TaskParent* parent);
  sigslot::signal2<double, std::string> SignalPush;

 protected:
  void OnPush(const XmlElement* iq) override;
};

}  // namespace buzz
