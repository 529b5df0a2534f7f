/*
 * Turns IQs that carry piles into records and builds two requests to a table, a card throw and a
 * card pick. A reader looks up its query by the names of its own namespace, walks the elements
 * below it and hands the finished record to the caller. Without the query the turn-missed reader
 * returns null, while the others return a record with little or nothing filled in. The namespace
 * and name constants are the shared state, built at start-up and only read afterwards.
 */
#include "GameLib/tasks/PileMessages.h"

#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/ConversionMap.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::number;

namespace {

// Globals in one source file are initialised from top to bottom, so a namespace string has to
// stand above the names built from it; moved below, it would be read before it is constructed.
const std::string kNsPileInfo = "mcg:iq:pileinfo";
const QName QN_PILEINFO_QUERY = name(kNsPileInfo, "query");
const protocol::PileNames kPileInfoNames(kNsPileInfo);

const std::string kNsUpdatePile = "mcg:iq:updatemodelhandcard";
const QName QN_UPDATEPILE_QUERY = name(kNsUpdatePile, "query");
const QName QN_UPDATEPILE_PLAYERID = name(kNsUpdatePile, "playerid");
const protocol::PileNames kUpdatePileNames(kNsUpdatePile);

const std::string kNsTurnMissed = "mcg:iq:turnmissedlistener";
const QName QN_TURNMISSED_QUERY = name(kNsTurnMissed, "query");
const QName QN_TURNMISSED_PLAYERID = name(kNsTurnMissed, "playerid");
const protocol::PileNames kTurnMissedNames(kNsTurnMissed);

const std::string kNsCardThrown = "mcg:iq:cardthrown";
const QName QN_CARDTHROWN_QUERY = name(kNsCardThrown, "query");
const QName QN_CARDTHROWN_ERROR = name(kNsCardThrown, "error");
const protocol::PileNames kCardThrownNames(kNsCardThrown);

const std::string kNsCardPicked = "mcg:iq:cardpicked";
const QName QN_CARDPICKED_QUERY = name(kNsCardPicked, "query");
const QName QN_CARDPICKED_ERROR = name(kNsCardPicked, "error");
const QName QN_CARDPICKED_FROMPILE = name(kNsCardPicked, "frompile");
const QName QN_CARDPICKED_TOHAND = name(kNsCardPicked, "tohand");
const QName QN_CARDPICKED_CARDS = name(kNsCardPicked, "cards");
const protocol::PileNames kCardPickedNames(kNsCardPicked);

// The short pile form shared by the pile-model, turn-missed and throw answers.
void readTargetPiles(const XmlElement* query, const protocol::PileNames& names,
                     PileVector& record) {
  for (const XmlElement* pile = query->FirstNamed(names.pile); pile;
       pile = pile->NextNamed(names.pile)) {
    record.piles.push_back(protocol::readTargetPile(pile, names));
  }
}

}  // namespace

namespace protocol {

std::unique_ptr<PileVector> readPileInfo(const XmlElement* iq) {
  static const char* kTag = "IN PILEVECTOR TASK";
  auto record = std::make_unique<PileVector>();
  // Set before the query is looked up, so an IQ without one still yields a record that names its
  // table, with no piles.
  record->tableId = bareFrom(iq);
  zorva::Log::getInstance()->writeLog(4, kTag, "TABLE ID IS...1 %s", record->tableId.c_str());
  if (const XmlElement* query = child(iq, QN_PILEINFO_QUERY)) {
    // This push never says a pile refuses cards.
    record->piles = readFullPiles(query, kPileInfoNames, AddableRule::kAlwaysTrue);
  }
  zorva::Log::getInstance()->writeLog(4, kTag, "TABLE ID IS...2 %s", record->tableId.c_str());
  return record;
}

std::unique_ptr<PileVector> readPileModelUpdate(const XmlElement* iq) {
  auto record = std::make_unique<PileVector>();
  const XmlElement* query = child(iq, QN_UPDATEPILE_QUERY);
  // Returns before the sender is read: without the query the record gets neither piles nor a table
  // id.
  if (!query) return record;
  // Not readTargetPiles, because the player id is taken from inside the pile here. A pile without
  // one keeps the earlier value: ids "a", none, "b" end as "b", and "a", none end as "a".
  for (const XmlElement* pile = query->FirstNamed(kUpdatePileNames.pile); pile;
       pile = pile->NextNamed(kUpdatePileNames.pile)) {
    // The last pile that names a player wins.
    textIfPresent(pile, QN_UPDATEPILE_PLAYERID, record->playerId);
    record->piles.push_back(readTargetPile(pile, kUpdatePileNames));
  }
  record->tableId = bareFrom(iq);
  return record;
}

std::unique_ptr<PileVector> readTurnMissed(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_TURNMISSED_QUERY);
  // Null tells a push without its query apart from one that lists no piles, which gives a record
  // with an empty list.
  if (!query) return nullptr;
  auto record = std::make_unique<PileVector>();
  textIfPresent(query, QN_TURNMISSED_PLAYERID, record->playerId);
  readTargetPiles(query, kTurnMissedNames, *record);
  record->tableId = bareFrom(iq);
  return record;
}

std::unique_ptr<PileVector> readCardThrownAnswer(const XmlElement* iq) {
  // Piles and error text are read independently, so both may be filled; the table id is left
  // unset.
  auto record = std::make_unique<PileVector>();
  if (const XmlElement* query = child(iq, QN_CARDTHROWN_QUERY)) {
    readTargetPiles(query, kCardThrownNames, *record);
  }
  // The server's error text sits beside the query, never inside it.
  textIfPresent(iq, QN_CARDTHROWN_ERROR, record->error);
  return record;
}

std::unique_ptr<HandcardOrPileUpdate> readCardPickAnswer(const XmlElement* iq) {
  auto record = std::make_unique<HandcardOrPileUpdate>();
  const XmlElement* query = child(iq, QN_CARDPICKED_QUERY);
  // An error element beside the query discards the whole answer: its text is not copied, and the
  // caller sees the same blank record as for a missing query.
  if (!query || has(iq, QN_CARDPICKED_ERROR)) return record;
  const PileNames& n = kCardPickedNames;
  // Each use gets its own copies of the answer's cards.
  auto answerCards = [&] {
    return readCards(child(query, QN_CARDPICKED_CARDS), n.cards, CardRule::kSkipEmptyValue);
  };
  // The pile-level elements lie beside the query.
  if (has(iq, QN_CARDPICKED_FROMPILE)) {
    record->fromPile = number(childText(iq, QN_CARDPICKED_FROMPILE));
    PileInfo from;
    if (const XmlElement* pile = child(iq, n.pile)) {
      // This assigns the whole object, so the two fields below must be set after it or the layout
      // would overwrite them. With a frompile of 3, a pileid of 7 gives 7 and an absent pileid
      // gives 3.
      from = readPileLayout(pile, n, AddableRule::kFlag);
      from.visible = false;
      from.pileId = has(pile, n.pileid) ? number(childText(pile, n.pileid)) : record->fromPile;
    } else {
      from.pileId = record->fromPile;
    }
    // The cards come from the query's cards element; card elements inside the pile are not read.
    from.cards = answerCards();
    record->piles.push_back(std::move(from));
  }
  // Appended after the source pile when both are present. Without frompile this pile comes first,
  // so position alone does not tell which one it is.
  if (has(iq, n.topile)) {
    record->toPile = number(childText(iq, n.topile));
    PileInfo to;
    to.pileId = record->toPile;
    to.cards = answerCards();
    record->piles.push_back(std::move(to));
  }
  if (has(query, QN_CARDPICKED_TOHAND)) {
    record->toHand = isTrue(childText(query, QN_CARDPICKED_TOHAND));
    if (record->toHand) record->handCards = answerCards();
  }
  return record;
}

}  // namespace protocol

PileInfoTask::PileInfoTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_PILEINFO_QUERY) {}

UpdatePile::UpdatePile(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_UPDATEPILE_QUERY) {}

TurnMissedListenerTask::TurnMissedListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_TURNMISSED_QUERY) {}

// The values 12, 3 and 40 give a pile with topile 3 and a card with cardid 40 and cardbasevalue
// 12, the same short form readTargetPile reads from the answer.
void CardThrownTask::SendPileInfo(const std::string& tableJid, int cardBaseValue, int toPile,
                                  int cardId) {
  const protocol::PileNames& n = kCardThrownNames;
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_CARDTHROWN_QUERY, true);
  XmlElement* pile = new XmlElement(n.pile, true);
  pile->AddElement(protocol::valueElement(n.topile, std::to_string(toPile)));
  XmlElement* card = new XmlElement(n.cards.card, true);
  card->AddElement(protocol::valueElement(n.cards.cardid, std::to_string(cardId)));
  card->AddElement(protocol::valueElement(n.cards.cardbasevalue, std::to_string(cardBaseValue)));
  pile->AddElement(card);
  query->AddElement(pile);
  iq->AddElement(query);
}

// Only the last number goes into the packet: 2 becomes a frompile of "2" inside the query. The
// cards are learned from the answer, through readCardPickAnswer.
void CardPicked::sendPickSuccess(const std::string& tableJid, int, int, int pile) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_CARDPICKED_QUERY, true);
  query->AddElement(protocol::valueElement(QN_CARDPICKED_FROMPILE, std::to_string(pile)));
  iq->AddElement(query);
}
