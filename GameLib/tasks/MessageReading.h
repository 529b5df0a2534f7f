// What every reader of the game protocol shares: the names of one namespace's
// card and pile elements, and the rules for texts, numbers, flags and cards.
// Readers are free functions over the whole IQ so that tests and the fuzz
// target reach them without a connection.
#pragma once

#include <string>
#include <vector>

#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlElement.h"

namespace protocol {

// The bits of the session a reader needs: who we are and the local clock.
struct ReadContext {
  std::string myBareJid;
  double nowSeconds = 0;  // seconds since 1970 on the local clock
};

// The local clock readers stamp records with (the engine clock, which tests
// drive), in seconds with millisecond resolution.
double nowSeconds();

// The element `local` in `ns`, interned: for start-up constants only.
buzz::QName name(const std::string& ns, const char* local);

// Absent parents and children read as the empty text.
const buzz::XmlElement* child(const buzz::XmlElement* parent, const buzz::QName& name);
const std::string& textOf(const buzz::XmlElement* element);
const std::string& childText(const buzz::XmlElement* parent, const buzz::QName& name);
bool has(const buzz::XmlElement* parent, const buzz::QName& name);

// Copy a present child's text or number into `field`; absent leaves it.
void textIfPresent(const buzz::XmlElement* parent, const buzz::QName& name, std::string& field);
void numberIfPresent(const buzz::XmlElement* parent, const buzz::QName& name, int& field);

// A seat number sent counted from 1 as the text counted from 0 ("1" gives
// "0"; a text without digits gives "-1").
std::string seatIndexText(const std::string& sent);

// C atoi and strtod: leading blanks, a sign, digits up to the first other
// character; no digits gives 0. Values past int are clamped rather than left
// undefined.
int number(const std::string& text);
double decimal(const std::string& text);
// A flag is set by the exact text "true" only.
bool isTrue(const std::string& text);

// Node and domain of the IQ's sender, as text.
std::string bareFrom(const buzz::XmlElement* iq);

// The card and pile element names of one namespace.
struct CardNames {
  explicit CardNames(const std::string& ns);
  buzz::QName card, cardid, cardbasevalue;
};

struct PileNames {
  explicit PileNames(const std::string& ns);
  CardNames cards;
  buzz::QName pile, topile, pileopen, visibility, pilepickable, pileshape, pileid, pilemovable,
      pileturnable, pilemagnetic, pileaddable, deckofcards, row, column, pileofcards;
};

enum class CardRule {
  kEveryCard,        // an absent base value reads 0: the joker
  kSkipEmptyValue,   // a card with an empty base value text is left out
  kSkipIncomplete,   // a card lacking its id or base value element is left out
};

// A card from its element: base value decoded, then the id (atoi).
BaseCard readCard(const buzz::XmlElement* card, const CardNames& names);
// Every `card` child of `parent`, in order.
std::vector<BaseCard> readCards(const buzz::XmlElement* parent, const CardNames& names,
                                CardRule rule);

enum class AddableRule { kAlwaysTrue, kFlag };

// A pile in its full form: flags, shape, number, place; not its cards.
PileInfo readPileLayout(const buzz::XmlElement* pile, const PileNames& names, AddableRule addable);

// Every `pile` child of `parent` in the full form, with the cards under its
// `pileofcards` (a card without base value text is left out).
std::vector<PileInfo> readFullPiles(const buzz::XmlElement* parent, const PileNames& names,
                                    AddableRule addable);

// The short pile form: `topile` and the pile's own `card`s, every card kept.
PileInfo readTargetPile(const buzz::XmlElement* pile, const PileNames& names);

// A payload value: an element in its namespace holding the text.
buzz::XmlElement* valueElement(const buzz::QName& name, const std::string& text);

// A debug trace line on the engine's console.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace protocol

namespace buzz {
class XmppTask;
}

namespace protocol {
// The signed-in address of the task's client and the local clock, now.
ReadContext contextOf(const buzz::XmppTask& task);
}  // namespace protocol
