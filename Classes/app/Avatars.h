// Avatars and player cards: a sprite for a player id returned at once with
// the picture the device has (or the default one, replaced in place once
// the real picture is downloaded), the card requests behind it and their
// answers, the guest's own card, and the social network's picture address.
// It owns the card records the session is working on and the avatar size;
// the hub's avatar members forward here.
//
// Main thread only. A downloaded picture's answer holds a weak handle
// (handle()), so one that comes after the hub is gone is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/ServicePorts.h"
#include "platform/MainThread.h"

struct LeaderInfoStruct;
struct VCardInfoStrt;

namespace plat {
class Sprite;
}
namespace zorva {
class OResponse;
}

class Avatars : public std::enable_shared_from_this<Avatars> {
 public:
  // What the avatars ask of the hub.
  class Host : public OpenTable, public SignedInUser {
   public:
    // The friends' leaderboard rows, or null.
    virtual const std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const = 0;
    // What a card answer tells of the signed-in user: his picture's address,
    // or his picture's file and (empty: unchanged) his name.
    virtual void setOwnImageLink(const std::string& url) = 0;
    virtual void takeOwnCard(const std::string& picturePath, const std::string& nickname) = 0;

   protected:
    ~Host() = default;
  };

  explicit Avatars(Host& host);
  ~Avatars();
  Avatars(const Avatars&) = delete;
  Avatars& operator=(const Avatars&) = delete;
  std::weak_ptr<Avatars> handle() { return weak_from_this(); }

  plat::Sprite* spriteFor(const std::string& playerId);
  // The picture at the address into the sprite once it is downloaded.
  static void fillFrom(const std::string& url, plat::Sprite* sprite);
  static plat::Sprite* spriteForInvitable(const std::string& url);
  void askCard(const std::string& playerId);
  static std::string socialPictureUrl(const std::string& socialId);
  static void download(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                       const std::string& tag, int ttlSeconds);
  void cardAnswered(VCardInfoStrt* answered);
  void cardReceived(const std::string& playerId) const;
  static void refreshMine();
  void setCard(const std::string& name, const std::string& picturePath);
  void dropPending();
  // The table prefix while a table is open, and the file name (without
  // extension) of a player's picture; false when the id gives no plain name.
  std::string tablePrefix() const;
  bool fileKey(const std::string& playerId, std::string* key) const;
  void forgetSize() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_avatarSize = -1;
  }

  // Card records the session is working on (they stay ours).
  std::vector<std::unique_ptr<VCardInfoStrt>> pendingCards;
  int m_avatarSize = -1;

 private:
  Host& host_;
};
