/*
 * Builds the requests that claim the time bonus and ask about one player, and turns the answers
 * into records. Each send method fills a packet from MakePacket; the task's ExtractFromPacket
 * later hands the answer's ok flag to a reader here. The readers treat failure differently: the
 * bonus reader gives a text either way, the player reader gives no record.
 */
#include "GameLib/tasks/lobby/BonusPlayerInfoMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::name;
using protocol::textIfPresent;

namespace {

const std::string kNsBonus = "mcg:iq:timebonus";
const QName QN_BONUS_QUERY = name(kNsBonus, "query");

const std::string kNsPlayer = "mcg:iq:playerinfo";
const QName QN_PLAYER_QUERY = name(kNsPlayer, "query");
const QName QN_PLAYER_PLAYER = name(kNsPlayer, "player");
const QName QN_PLAYER_PLAYERID = name(kNsPlayer, "playerid");
const QName QN_PLAYER_MONEY = name(kNsPlayer, "money");
const QName QN_PLAYER_LEVEL = name(kNsPlayer, "level");
const QName QN_PLAYER_ERROR = name(kNsPlayer, "error");

}  // namespace

namespace protocol {

std::unique_ptr<std::string> readTimeBonusAnswer(bool ok) {
  return std::make_unique<std::string>(ok ? "Success" : "Error While Claiming");
}

std::unique_ptr<GamePlayerInfoStruct> readPlayerInfo(bool ok, const XmlElement* iq) {
  if (!ok) return nullptr;
  auto record = std::make_unique<GamePlayerInfoStruct>();
  // The fields are children of player, not of query, the same nesting SendGetPlayerInfo builds for
  // the request.
  const XmlElement* player = child(child(iq, QN_PLAYER_QUERY), QN_PLAYER_PLAYER);
  if (!player) return record;
  textIfPresent(player, QN_PLAYER_PLAYERID, record->playerId);
  textIfPresent(player, QN_PLAYER_MONEY, record->money);
  textIfPresent(player, QN_PLAYER_LEVEL, record->level);
  return record;
}

}  // namespace protocol

void ClaimBonusNotifierTask::SetClaimed(const buzz::Jid& to) {
  MakePacket(buzz::STR_SET, to)->AddElement(new XmlElement(QN_BONUS_QUERY, true));
}

void GetPlayerInfoTask::SendGetPlayerInfo(const std::string& tableJid, const std::string& playerId) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_PLAYER_QUERY, true);
  XmlElement* player = new XmlElement(QN_PLAYER_PLAYER, true);
  player->AddElement(protocol::valueElement(QN_PLAYER_PLAYERID, playerId));
  query->AddElement(player);
  // Ownership goes up the tree: AddElement makes the parent the owner of the child, so nothing is
  // deleted here.
  iq->AddElement(query);
}
