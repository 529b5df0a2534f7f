/*
 * Shared helpers with which the message readers pull text, numbers, flags, cards and piles out of
 * received XML. The lookups accept a null parent and pass it on as null or empty text, so readers
 * can chain them without testing each level. Card reading goes through MAP for suit and value, and
 * pile reading builds on card reading. What a missing element means is chosen by the helper:
 * childText gives empty text, while the IfPresent pair leaves the field alone.
 */
#include "GameLib/tasks/MessageReading.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "GameLib/tasks/ConversionMap.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"

namespace protocol {

namespace {
// A static, because textOf returns a reference that must outlive the call.
const std::string& emptyText() {
  static const std::string empty;
  return empty;
}
}  // namespace

double nowSeconds() { return static_cast<double>(plat::EngineClock::nowMs()) / 1000.0; }

buzz::QName name(const std::string& ns, const char* local) { return buzz::QName(true, ns, local); }

const buzz::XmlElement* child(const buzz::XmlElement* parent, const buzz::QName& name) {
  return parent ? parent->FirstNamed(name) : nullptr;
}

const std::string& textOf(const buzz::XmlElement* element) {
  return element ? element->BodyText() : emptyText();
}

const std::string& childText(const buzz::XmlElement* parent, const buzz::QName& name) {
  return textOf(child(parent, name));
}

bool has(const buzz::XmlElement* parent, const buzz::QName& name) {
  return child(parent, name) != nullptr;
}

// An element that is present but empty does overwrite the field, with empty text.
void textIfPresent(const buzz::XmlElement* parent, const buzz::QName& name, std::string& field) {
  if (const buzz::XmlElement* e = child(parent, name)) field = e->BodyText();
}

void numberIfPresent(const buzz::XmlElement* parent, const buzz::QName& name, int& field) {
  if (const buzz::XmlElement* e = child(parent, name)) field = number(e->BodyText());
}

// Turns a count from one into a count from zero: "3" gives "2", and empty text gives "-1". The
// subtraction is done in long long so that INT_MIN cannot overflow.
std::string seatIndexText(const std::string& sent) {
  return std::to_string(static_cast<long long>(number(sent)) - 1);
}

// Text that does not start with a number gives 0 and trailing text is ignored, so "12abc" is 12.
// Values beyond int are clamped: "99999999999" gives INT_MAX.
int number(const std::string& text) {
  // strtol is atoi with a defined result on overflow.
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double decimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Exact match: "True" and "1" count as false.
bool isTrue(const std::string& text) { return text == "true"; }

// Drops the resource, so "t7@games/nick" becomes "t7@games". Unlike the lookups above, this needs
// a non-null iq.
std::string bareFrom(const buzz::XmlElement* iq) {
  return buzz::Jid(iq->Attr(buzz::QN_FROM)).BareJid().Str();
}

// A qualified name includes its namespace, so every message namespace needs its own set of these
// names.
CardNames::CardNames(const std::string& ns)
    : card(name(ns, "card")), cardid(name(ns, "cardid")), cardbasevalue(name(ns, "cardbasevalue")) {}

PileNames::PileNames(const std::string& ns)
    : cards(ns),
      pile(name(ns, "pile")),
      topile(name(ns, "topile")),
      pileopen(name(ns, "pileopen")),
      visibility(name(ns, "visibility")),
      pilepickable(name(ns, "pilepickable")),
      pileshape(name(ns, "pileshape")),
      pileid(name(ns, "pileid")),
      pilemovable(name(ns, "pilemovable")),
      pileturnable(name(ns, "pileturnable")),
      pilemagnetic(name(ns, "pilemagnetic")),
      pileaddable(name(ns, "pileaddable")),
      deckofcards(name(ns, "deckofcards")),
      row(name(ns, "row")),
      column(name(ns, "column")),
      pileofcards(name(ns, "pileofcards")) {}

// A missing base value reads as 0 and so becomes the joker. The sent number is kept because
// decoding loses it: 54 ends up as suit 0, value 2.
BaseCard readCard(const buzz::XmlElement* card, const CardNames& names) {
  BaseCard result;
  const int baseValue = number(childText(card, names.cardbasevalue));
  MAP::decodeBaseValue(baseValue, result);
  result.sentBaseValue = baseValue;
  result.cardId = number(childText(card, names.cardid));
  return result;
}

// The rules differ for defective cards. One with an id but no base value is kept by kEveryCard and
// skipped by the other two. One whose base value element is present but empty is skipped by
// kSkipEmptyValue, yet passes kSkipIncomplete, which tests only that both elements exist.
std::vector<BaseCard> readCards(const buzz::XmlElement* parent, const CardNames& names,
                                CardRule rule) {
  std::vector<BaseCard> cards;
  if (!parent) return cards;
  for (const buzz::XmlElement* card = parent->FirstNamed(names.card); card;
       card = card->NextNamed(names.card)) {
    if (rule == CardRule::kSkipEmptyValue && childText(card, names.cardbasevalue).empty()) continue;
    if (rule == CardRule::kSkipIncomplete &&
        !(has(card, names.cardid) && has(card, names.cardbasevalue))) {
      continue;
    }
    cards.push_back(readCard(card, names));
  }
  return cards;
}

PileInfo readPileLayout(const buzz::XmlElement* pile, const PileNames& n, AddableRule addable) {
  // The word table must be filled before the shape lookup below, since a pile may be read before
  // any card was.
  MAP::createConversionMap();
  MAP::createConversionStringMap();
  PileInfo info;
  info.open = isTrue(childText(pile, n.pileopen));
  info.visible = isTrue(childText(pile, n.visibility));
  info.pickable = isTrue(childText(pile, n.pilepickable));
  info.shape = MAP::atStr(childText(pile, n.pileshape));
  info.pileId = number(childText(pile, n.pileid));
  info.movable = isTrue(childText(pile, n.pilemovable));
  info.turnable = isTrue(childText(pile, n.pileturnable));
  info.magnetic = isTrue(childText(pile, n.pilemagnetic));
  // kAlwaysTrue ignores what the message says about this flag.
  info.addable = addable == AddableRule::kAlwaysTrue || isTrue(childText(pile, n.pileaddable));
  info.deckOfCards = isTrue(childText(pile, n.deckofcards));
  info.row = number(childText(pile, n.row));
  info.column = number(childText(pile, n.column));
  return info;
}

// Cards sit one level down, in the pile's "pileofcards" element; a pile without it is still
// listed, with no cards.
std::vector<PileInfo> readFullPiles(const buzz::XmlElement* parent, const PileNames& names,
                                    AddableRule addable) {
  std::vector<PileInfo> piles;
  if (!parent) return piles;
  for (const buzz::XmlElement* pile = parent->FirstNamed(names.pile); pile;
       pile = pile->NextNamed(names.pile)) {
    PileInfo info = readPileLayout(pile, names, addable);
    info.cards = readCards(child(pile, names.pileofcards), names.cards, CardRule::kSkipEmptyValue);
    piles.push_back(std::move(info));
  }
  return piles;
}

// Here the cards are direct children of the pile, and the id comes from "topile". The layout
// fields keep their defaults.
PileInfo readTargetPile(const buzz::XmlElement* pile, const PileNames& names) {
  PileInfo info;
  info.pileId = number(childText(pile, names.topile));
  info.cards = readCards(pile, names.cards, CardRule::kEveryCard);
  return info;
}

// The caller receives a raw pointer and has to hand it on, as the request builders do with
// AddElement.
buzz::XmlElement* valueElement(const buzz::QName& name, const std::string& text) {
  auto* element = new buzz::XmlElement(name, true);
  element->SetBodyText(text);
  return element;
}

// Takes a printf format, so the arguments must match it. Longer output is cut to 1023 characters
// and the NUL.
void trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  plat::SystemLog::write(plat::LOG_PRIO_DEBUG, "GameEngine", line);
}

}  // namespace protocol

#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppTask.h"

namespace protocol {
ReadContext contextOf(const buzz::XmppTask& task) {
  ReadContext context;
  // Without a client the address keeps its default; readPlayerLeft treats an empty one as matching
  // nobody.
  if (buzz::XmppClient* client = task.GetClient()) context.myBareJid = client->jid().BareJid().Str();
  context.nowSeconds = nowSeconds();
  return context;
}
}  // namespace protocol
