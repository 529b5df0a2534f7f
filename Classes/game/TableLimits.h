// What a table of this game can hold, checked wherever outside data (a
// server's push or answer, a rejoined table's state, a saved offline table)
// enters the table model. A record that breaks a limit is refused whole: it
// is never applied in part.
//
// The limits: cards are base values 1 to 52, and each card (its card id) is
// in one place at a time; a table of one deck holds at most 52 cards, each
// base value once (a table whose "Deck Count" names more decks holds as many
// decks, each base value once per deck); a hand or a seat's count holds at
// most 52; seats are counted 0 to max players - 1, with max players 1 to
// kMaxPlayers; money and amounts are whole numbers that fit 64 bits; times
// are finite. Names and texts a table shows are not refused for their length
// but cut, at a character boundary, to what its labels show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameLib/tasks/records/TableRecords.h"

class Game;

namespace tablelimits {

// One deck: base values 1 to 52.
constexpr int kCardsInDeck = 52;
// No table of this game seats more, and seats along the table's edge stop
// being told apart well before that.
constexpr int kMaxPlayers = 10;
// Each seat is dealt at most a deck (a hand holds at most 52), so no table
// plays with more decks than it has seats.
constexpr int kMaxDecks = kMaxPlayers;
// A player's name as the seat, profile and result labels show it (they
// show 16 characters at most, with room for what a longer label allows).
constexpr size_t kNameChars = 32;
// A line of table text: a turn message, an information or result line.
constexpr size_t kTextChars = 200;
// The longest turn or wait a table gives, in seconds.
constexpr double kMaxWaitSeconds = 3600;
// The longest a table shows a verdict over the play, in seconds (the turn
// in progress waits as long).
constexpr double kMaxShowSeconds = 30;

// What was refused: where in the record, its value there, and why.
struct Refusal {
  std::string field;
  std::string value;
  std::string reason;
};
using Verdict = std::optional<Refusal>;

// "field = value: reason", the value cut short and without control
// characters, so a log line stays one line.
std::string describe(const Refusal& refusal);
// The one line a refused record gets: "refused RECORD: field = value: reason".
void logRefusal(const std::string& record, const Refusal& refusal);

// At most `maxChars` characters of `text`, cut at a character boundary
// (UTF-8: never before a continuation byte).
std::string cutText(const std::string& text, size_t maxChars);
// The names and texts a table shows, cut to what its labels show.
void cutShownTexts(PlayerInfoStruct& seat);
void cutShownTexts(TableInfo& table);
void cutShownLines(std::vector<std::string>& lines);

// The value the key/value lines give `key` ("Key:value"; a key given
// again replaces the earlier value); none when no line names it.
std::optional<std::string> lineValue(const std::vector<std::string>& lines, const std::string& key);
// The decks a table plays with, from its key/value lines ("Deck Count:N"):
// N when it is a whole number 1 to kMaxDecks, else 1.
int decksOf(const std::vector<std::string>& lines);
int decksOf(const std::string& deckCountText);

// --- one value
Verdict checkCard(const BaseCard& card, const std::string& field);
// Each a card, none twice (by card id), each base value at most once per
// deck, at most 52 per deck in all.
Verdict checkCards(const std::vector<BaseCard>& cards, const std::string& field, int decks = 1);
Verdict checkMaxPlayers(int maxPlayers, const std::string& field);
// A seat index text: a whole number 0 to max players - 1.
Verdict checkSeatIndex(const std::string& text, int maxPlayers, const std::string& field);
Verdict checkCardCount(int64_t count, const std::string& field);
// Empty (not given) or a whole amount (money::read), nothing else.
Verdict checkMoney(const std::string& text, const std::string& field);
// A finite number of seconds.
Verdict checkTime(double seconds, const std::string& field);
// A turn or wait: finite, not backwards, at most kMaxWaitSeconds.
Verdict checkWait(double start, double end, const std::string& field);
Verdict checkRank(int rank, int maxPlayers, const std::string& field);
// Seat records: each index within the table and no seat or player twice,
// counts, money and (offline) hand cards.
Verdict checkSeats(const std::vector<PlayerInfoStruct>& seats, int maxPlayers, const std::string& field);

// --- a whole record
// A table's whole state: its size, seats, every card it shows (the hand, the
// seats' own cards and the piles) at most once and 52 per deck in all, and
// every player it names (turn, trick, laad) seated; winners and result rows
// may also name `alsoSeated`, players who sat at this table earlier.
Verdict checkTableInfo(const TableInfo& table, const std::set<std::string>& alsoSeated = {});
// What the table being judged came from: a record applied to the table
// before it, or a table state that replaces it.
enum class Step { Record, TableState };

// The whole table as a record would leave it, written once for every push,
// answer and table state, and run before anything is applied:
// - while a game is in play it holds exactly the cards its deal put in play
//   (every card id once, each base value at most once per deck, the seats'
//   hands by count, the piles and the trick): its decks' cards, less those
//   that did not share out among the seats dealt to (a seat nobody sits at
//   is dealt nothing and holds nothing); between games at most its decks';
// - the trick pile holds only cards laid in turn order (ascending seats from
//   the leader, passing over seats no longer playing) by seats still
//   playing, once round at most, nothing after a laad, and no card of the
//   trick lies elsewhere;
// - a finished seat holds no cards; the seat on turn is one still playing,
//   while a game is, that has not laid a card in this trick, and only while
//   the trick is not complete; the local player, once seated,
//   stays seated; winners and result rows name players who sat at this
//   table (`Game::getKnownPlayers`).
// With `before`, the table the record was applied to, the step must follow
// from it: a game starts only between games (its deal gathers the last
// game's cards first), a game has one result and only when it can end (no
// trick under way, and one seat left playing or a trick of it ended), a
// trick ends only when it is complete, a card is laid into the trick only by
// the seat on turn, one at a time, and while a game is in play its players
// keep their seats.
// A table state (`Step::TableState`) replaces the table before it: when that
// table's game is in play, every record of it applied, and the state shows a
// game in play, it is the same game, so it holds the cards that game was
// dealt, lists every seat that finished in it, and keeps its players' seats.
Verdict checkTable(const Game& table, const Game* before = nullptr, Step step = Step::Record);

}  // namespace tablelimits
