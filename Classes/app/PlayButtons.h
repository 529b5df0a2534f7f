// The lobby's play buttons: the server's order with downloaded picture
// archives, shown once every pending button's pictures are unpacked, and
// the built-in buttons until then. It owns the shown and pending orders and
// the picture folders; the hub's button members forward here and its
// fields of the same names are this object's.
//
// Main thread only. Downloads and unpacking answer later and hold a weak
// handle (handle()), so one that comes after the hub is gone is dropped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/LobbyConfigMessages.h"

class AppController;
namespace zorva {
class OResponse;
}

class PlayButtons : public std::enable_shared_from_this<PlayButtons> {
 public:
  using Order = std::vector<std::unique_ptr<ButtonOrderStruct>>;
  explicit PlayButtons(AppController& hub) : hub_(hub) {}
  PlayButtons(const PlayButtons&) = delete;
  PlayButtons& operator=(const PlayButtons&) = delete;
  std::weak_ptr<PlayButtons> handle() { return weak_from_this(); }

  void take(std::unique_ptr<ButtonOrderList> buttons);
  void fetched(const std::string& type, const std::string& address, const zorva::OResponse& response);
  void unpacked(const std::string& type, const std::string& address, bool ok, const std::string& folder);
  // The shown order; the built-in buttons while none came.
  std::vector<ButtonOrderStruct*> shown();
  bool unpackedAll() const { return folders.size() == order.size() && pending.empty(); }

  Order order;
  Order pending;
  // Its number of entries counts the unpacked archives.
  std::map<std::string, std::string> folders;

 private:
  AppController& hub_;
};
