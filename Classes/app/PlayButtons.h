// The lobby's play buttons: the server's order with downloaded picture
// archives, shown once every pending button's pictures are unpacked, and
// the built-in buttons until then. It owns the shown and pending orders and
// the picture folders; the hub's button members forward here.
//
// Main thread only. Downloads and unpacking answer later and hold a weak
// handle (handle()), so one that comes after the hub is gone is dropped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "platform/MainThread.h"

namespace zorva {
class OResponse;
}

class PlayButtons : public std::enable_shared_from_this<PlayButtons> {
 public:
  using Order = std::vector<std::unique_ptr<ButtonOrderStruct>>;
  // What the play buttons ask of the hub.
  class Host {
   public:
    // The lobby shows the buttons again.
    virtual void updateButtonsOfGameScene() = 0;

   protected:
    ~Host() = default;
  };

  explicit PlayButtons(Host& host) : host_(host) {}
  PlayButtons(const PlayButtons&) = delete;
  PlayButtons& operator=(const PlayButtons&) = delete;
  std::weak_ptr<PlayButtons> handle() { return weak_from_this(); }

  void take(std::unique_ptr<ButtonOrderList> buttons);
  void fetched(const std::string& type, const std::string& address, const zorva::OResponse& response);
  void unpacked(const std::string& type, const std::string& address, bool ok, const std::string& folder);
  // The shown order; the built-in buttons while none came.
  std::vector<ButtonOrderStruct*> shown();
  bool unpackedAll() const {
    TIVOKA_MAIN_THREAD_ONLY();
    return m_imagePathForKey.size() == m_buttonOrder.size() && pending.empty();
  }
  // The pictures' folder of a button type; the look-up makes an (empty)
  // entry, which counts as unpacked.
  std::string folderFor(const std::string& type) {
    TIVOKA_MAIN_THREAD_ONLY();
    return m_imagePathForKey[type];
  }
  // The shown order and its folders go (a new launch, a closed session); the
  // pending order stays.
  void forgetShown() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_imagePathForKey.clear();
    m_buttonOrder.clear();
  }

  Order m_buttonOrder;
  Order pending;
  // Its number of entries counts the unpacked archives.
  std::map<std::string, std::string> m_imagePathForKey;

 private:
  Host& host_;
};
