// Records the hub makes for itself.
#pragma once

#include <map>
#include <string>

#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/MessageReceivedType.h"

// A chat message as the hub hands it on: its text, when it arrived (seconds
// since 1970 UTC), the sender and its kind.
struct CPPMessageReceived {
  std::string text;
  double time = 0;
  buzz::Jid from;
  MessageReceivedType kind{};
};

// The table's game information; the hub only keeps the pointer it is given.
struct GameInfo;

// One call of the URL-action dispatcher's stand-in: the link's keys and
// values and whether the user was at a table.
struct UrlActionCall {
  std::map<std::string, std::string> keyValues;
  bool atTable = false;
};
