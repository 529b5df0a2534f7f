// Whole-record comparison and short printers for the lobby records.
#pragma once

#include <ostream>
#include <tuple>

#include "GameLib/tasks/lobby/ActiveTableMessages.h"
#include "GameLib/tasks/lobby/AdminMessages.h"
#include "GameLib/tasks/lobby/BonusPlayerInfoMessages.h"
#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/tasks/lobby/PromotionFriendsMessages.h"

// Defines a tie and both comparisons for one record type. The field lists must use the name r,
// since that is the parameter they expand into. std::tie holds references, so nothing is copied.
// Only the listed fields count: a field added to a record but not to its list can differ without
// failing a test.
#define LOBBYTEST_RECORD_EQ(Type, ...)                                                  \
  inline auto tieOf(const Type& r) { return std::tie(__VA_ARGS__); }                    \
  inline bool operator==(const Type& a, const Type& b) { return tieOf(a) == tieOf(b); } \
  inline bool operator!=(const Type& a, const Type& b) { return !(a == b); }

// These stand in the global namespace like the records themselves, so argument-dependent lookup
// also finds them from inside library templates, for instance when a vector compares its elements.
LOBBYTEST_RECORD_EQ(ButtonOrderStruct, r.type, r.index, r.imageUrl, r.actionUrl, r.buttonHash, r.brightness)
LOBBYTEST_RECORD_EQ(PopUpMsgAndButton, r.message, r.buttons)
LOBBYTEST_RECORD_EQ(LevelChipsInfo, r.level, r.chipsPerPoint, r.minAmountRequired)
LOBBYTEST_RECORD_EQ(JoinGame, r.success, r.gameMode, r.gameType, r.error)
LOBBYTEST_RECORD_EQ(InviteReceivedStruct, r.tableId, r.tableType, r.sender, r.senderName, r.pointValue, r.time,
                    r.spareFlag, r.destroy)
LOBBYTEST_RECORD_EQ(InviteReceivedStructList, r.invitations, r.error)
LOBBYTEST_RECORD_EQ(GamePlayerInfoStruct, r.leadingText, r.playerId, r.money, r.level, r.text1, r.text2,
                    r.text3, r.text4, r.list, r.trailingText)
LOBBYTEST_RECORD_EQ(GamePdmsStruct, r.pdms)
LOBBYTEST_RECORD_EQ(GameChatActionStruct, r.sender, r.playerId, r.action, r.error)
LOBBYTEST_RECORD_EQ(LeaderInfoStruct, r.rank, r.user, r.name, r.gender, r.hash, r.money, r.xp, r.level,
                    r.spareText3, r.image, r.spareFlag)
LOBBYTEST_RECORD_EQ(GameRequestSuccessStruct, r.sender, r.invited, r.error)
LOBBYTEST_RECORD_EQ(FbSharing, r.msg, r.deepLink)
LOBBYTEST_RECORD_EQ(WhatsAppSharing, r.msg, r.deepLink)
LOBBYTEST_RECORD_EQ(OtherSharing, r.msg, r.deepLink)
LOBBYTEST_RECORD_EQ(AdminMessageInfo, r.type, r.heading, r.subheading, r.positiveButton, r.negativeButton,
                    r.message, r.offer, r.actionUrl, r.today, r.timeLeft, r.loyaltyBonus, r.spareFlag, r.spareText)
LOBBYTEST_RECORD_EQ(PromotionalGame, r.name, r.imageUrl, r.appLink)
LOBBYTEST_RECORD_EQ(FriendInfo, r.name, r.fbId, r.jid, r.card, r.status, r.money, r.noCard)

namespace talk_common {
// Expanded inside talk_common because lookup from a template searches the namespace of the
// argument's type; operators placed outside could go unfound there.
LOBBYTEST_RECORD_EQ(ActiveGameCheckStruct, r.table, r.error)
LOBBYTEST_RECORD_EQ(JoinActiveGameStruct, r.sender, r.choice, r.error)
}  // namespace talk_common

#undef LOBBYTEST_RECORD_EQ

// Rows are compared by content. Comparing the pointers would make two separately built boards
// unequal even with the same rows.
inline bool operator==(const LeaderBoardInfo& a, const LeaderBoardInfo& b) {
  // Equal sizes must be settled first, because the loop uses the length of a to index b as well.
  if (a.error != b.error || a.leaders.size() != b.leaders.size()) return false;
  // Both entries are dereferenced unchecked, so neither list may hold a null row.
  for (size_t i = 0; i < a.leaders.size(); ++i)
    if (*a.leaders[i] != *b.leaders[i]) return false;
  return true;
}

// Equal when both are null, or both are set and their contents match. The bool test comes first:
// with a set and b null it gives false before *b is reached.
template <typename T>
bool samePointee(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
  return bool(a) == bool(b) && (!a || *a == *b);
}

// The three sharing blocks are optional, so they go through samePointee, which tells an absent
// block from an empty one.
inline bool operator==(const InviteInfo& a, const InviteInfo& b) {
  return a.incentive == b.incentive && a.inviteCode == b.inviteCode && samePointee(a.fbSharing, b.fbSharing) &&
         samePointee(a.whatsAppSharing, b.whatsAppSharing) && samePointee(a.otherSharing, b.otherSharing);
}

// Google Test uses this when a comparison macro is given the record itself; otherwise it would
// dump raw bytes. The quotes make empty texts visible.
inline std::ostream& operator<<(std::ostream& out, const JoinGame& j) {
  return out << "{success " << j.success << " mode " << j.gameMode << " type '" << j.gameType << "' error '"
             << j.error << "'}";
}
// Leaves out spareFlag, which operator== does compare, so unequal records can print alike. With
// the stream's default precision the time shows six significant digits: 1700000000.75 appears as
// 1.7e+09.
inline std::ostream& operator<<(std::ostream& out, const InviteReceivedStruct& i) {
  return out << "{table '" << i.tableId << "' type '" << i.tableType << "' sender '" << i.sender << "' name '"
             << i.senderName << "' points '" << i.pointValue << "' time " << i.time << " destroy " << i.destroy
             << "}";
}
