#pragma once

#include <string>

// One chat message. The table model makes them for table chat.
struct GameMsgStruct {
  enum ReceivedType : int { SENT = 3, RECEIVED = 4 };

  std::string tableId;     // where a table message came from
  std::string sender;      // the conversation's other party or the seated sender
  std::string senderName;  // display name of a table message's sender
  std::string content;
  double time = 0;  // seconds since 1970 UTC
  int msgReceivedType = 0;
  int msgType = 0;  // 1 unread, 2 read
};
