/*
 * Turns a running offline table into one JSON save file and that file back into a TableInfo.
 * Saving goes from the engine through serialise to the disk; loading goes through a size-capped
 * read, a depth-limited parse and a typed walk that fills the table. The two directions share
 * nothing but the key names, so a key renamed in serialise must be renamed in readTable too.
 * Loading checks the shape and types of the text, while whether the cards make a playable table is
 * judged by the Generator that receives the result.
 */
#include "Classes/game/JsonReadAndWrite.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "Classes/game/Generator.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"

namespace {

const char* const kTag = "GAME DATA";
const char* const kFileName = "gamedata.json";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The three keys are the ones readCard demands. A card without any of them makes the whole save
// unreadable, not just that card.
void writeCard(Writer& w, const Card& card) {
  w.StartObject();
  w.Key("m_cardSuit");
  w.Int(card.getsuit());
  w.Key("m_cardValue");
  w.Int(card.getvalue());
  w.Key("m_cardId");
  w.Int(card.getCardId());
  w.EndObject();
}

// An empty list comes out as [], which the reader accepts; leaving the key's value out would break
// the document, since the callers have already written the key.
void writeCards(Writer& w, const std::vector<Card>& cards) {
  w.StartArray();
  for (const Card& card : cards) writeCard(w, card);
  w.EndArray();
}

// The length is passed along, so a value with a zero byte inside is written whole instead of being
// cut at that byte.
void writeString(Writer& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeBool(Writer& w, const char* key, bool value) {
  w.Key(key);
  w.Bool(value);
}

void writeInt(Writer& w, const char* key, int value) {
  w.Key(key);
  w.Int(value);
}

// The steps a table can be resumed at. Start, final result and restart are left out, as is the
// card-thrown step, which completeStepForSave runs before the state gets here.
bool isSavedState(GeneratorState state) {
  return state == GENERATOR_PLAYER_TURN || state == GENERATOR_BOT_CARD ||
         state == GENERATOR_TURN_MISSED || state == GENERATOR_ROUND_RESULT;
}

// Only reads the engine, so any step that must be finished first has to be run by the caller. Key
// and value calls must alternate inside an object, because the writer takes the first string as a
// name and the next item as its value.
std::string serialise(const Generator& engine) {
  rapidjson::StringBuffer text;
  Writer w(text);
  w.StartObject();
  writeString(w, "m_tableId", engine.getTableId());
  writeBool(w, "m_isPlayingOffline", true);
  writeInt(w, "m_rows", engine.getRows());
  writeInt(w, "m_columns", engine.getColumns());
  writeBool(w, "m_privateChat", true);
  writeBool(w, "m_publicChat", true);
  // The same value is written again below as m_roundStartPlayerId. readTable takes the player from
  // that second key and merely checks the type of this one.
  writeString(w, "m_roundStartPLayer", engine.getRoundStartPlayer());
  writeBool(w, "m_replaceWithBot", false);
  writeBool(w, "m_adminOfPrivateTable", true);
  writeInt(w, "m_gameMode", engine.getGameMode());
  writeString(w, "m_gameType", engine.getGameType());
  writeBool(w, "m_dealer", false);
  writeInt(w, "m_handCardShape", engine.getHandCardsShape());
  writeString(w, "m_currentPlayerId", engine.getCurrentPlayerId());
  writeString(w, "m_tableType", engine.getTableType());
  writeBool(w, "m_standUpPressed", engine.isStandUpPressed());
  writeBool(w, "m_wasCaseOfLaad", engine.wasCaseOfLaad());
  writeString(w, "m_playerIdWhoGotLaad", engine.getPlayerIdWhoGotLaad());
  writeBool(w, "m_showCheatButton", engine.isCheatButtonEnable());
  // An engine with no player count set is saved as a table for four.
  const int maxPlayers = engine.getMaxPlayers() == 0 ? 4 : engine.getMaxPlayers();
  writeInt(w, "m_maxPlayers", maxPlayers);

  w.Key("m_arrayOfPlayers");
  w.StartArray();
  for (int seat = 0; seat < engine.getMaxPlayers(); ++seat) {
    auto it = engine.getSpritesInfo().find(seat);
    // Empty seats are skipped, so an element's index in the array is not its seat. The position
    // string written with each player is what ties the player to a place.
    if (it == engine.getSpritesInfo().end() || !it->second) continue;
    const Player& player = *it->second;
    w.StartObject();
    writeString(w, "m_name", player.getName());
    writeString(w, "m_position", player.getCurrentPosition());
    writeString(w, "m_playerImage", player.getPlayerImageURL());
    writeString(w, "m_playerId", player.getPlayerId());
    w.Key("m_arrayHandCards");
    // A player without a hand still gets an empty array, because the reader requires this key for
    // each listed player.
    writeCards(w, player.getHandCards() ? *player.getHandCards() : std::vector<Card>());
    w.EndObject();
  }
  w.EndArray();

  w.Key("m_arrayOfWinners");
  w.StartArray();
  std::vector<Winners> winners;
  // Works on a copy, so the finishers added below go into the save and the engine's own list stays
  // as it was.
  if (engine.getWinners()) winners = *engine.getWinners();
  // Hands that emptied in the trick being judged count once it is complete;
  // in an open trick the player may yet have to take a laad.
  if (engine.getNextState() == GENERATOR_ROUND_RESULT)
    for (const Winners& w : engine.getNewWinner()) winners.push_back(w);
  for (const Winners& winner : winners) {
    w.StartObject();
    writeString(w, "m_playerId", winner.playerId);
    writeInt(w, "m_rank", winner.rank);
    w.EndObject();
  }
  w.EndArray();

  w.Key("m_arrayOfPile");
  w.StartArray();
  // With no piles the key still holds an empty array. For a pile that is written, the reader
  // requires all twelve properties and the card list.
  if (const std::vector<PileModel>* piles = engine.getPiles()) {
    for (const PileModel& pile : *piles) {
      w.StartObject();
      writeBool(w, "m_addable", pile.isAddable());
      writeBool(w, "m_movable", pile.isMovable());
      writeBool(w, "m_cardOpen", pile.isCardOpen());
      writeBool(w, "m_magnetic", pile.isMagnetic());
      writeBool(w, "m_deckOfCard", pile.isDeckOfCard());
      writeBool(w, "m_areaVisible", pile.isAreaVisible());
      writeBool(w, "m_cardPickable", pile.isCardPickable());
      writeBool(w, "m_cardTurnable", pile.isCardTurnable());
      writeInt(w, "m_tag", pile.getTag());
      writeInt(w, "m_shape", pile.getShape());
      writeInt(w, "m_row", pile.getpilePositionOnGrid().row);
      writeInt(w, "m_column", pile.getpilePositionOnGrid().column);
      w.Key("m_arrayOfPileCards");
      writeCards(w, pile.cards());
      w.EndObject();
    }
  }
  w.EndArray();

  writeString(w, "m_currentTurnId", engine.getCurrentTurnId());
  writeString(w, "m_roundStartPlayerId", engine.getRoundStartPlayer());
  // In the other states the key is left out rather than written with a placeholder. The rest of
  // the table is saved all the same, but without a step name it is not resumed.
  if (isSavedState(engine.getNextState()))
    writeString(w, "m_generatorState", Generator::getGeneratorStateStringFormat(engine.getNextState()));
  const std::map<std::string, Card> onTable = engine.getPlayersCardInfo();
  // The cards on the table, by the player who laid them. Between tricks the map is empty and the
  // key is omitted, which the reader takes as no cards laid.
  if (!onTable.empty()) {
    w.Key("m_mapOfPlayerAndCard");
    w.StartObject();
    w.Key("m_arrayOfPlayerAndCard");
    w.StartArray();
    for (const auto& [playerId, card] : onTable) {
      w.StartObject();
      w.Key("m_card");
      writeCard(w, card);
      writeString(w, "m_playerId", playerId);
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  writeBool(w, "m_thrownAceOfSpade", engine.hasThrownAceOfSpade());
  w.EndObject();
  return std::string(text.GetString(), text.GetSize());
}

// ---------------------------------------------------------------- reading

// A save nests five levels deep and holds a few kilobytes; anything far past
// that is not a save, and must not cost the launch its stack or its memory.
constexpr int kMaxDepth = 16;

// Missing covers more than an absent file: one that cannot be opened, is not a regular file or
// fails while being read counts as missing too. TooLarge stays apart so that the caller can report
// a refusal.
enum class ReadOutcome { Read, Missing, TooLarge };

// The whole file, when it exists and is at most `cap` bytes.
ReadOutcome readCapped(const std::string& path, size_t cap, std::string* contents) {
  // From here on there is a single way out, past the close at the end, so a new early return would
  // leak the descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadOutcome::Missing;
  struct stat st {};
  ReadOutcome outcome = ReadOutcome::Read;
  // The size tested next means something only for a regular file; a directory of this name, for
  // instance, can be opened but is no save.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    outcome = ReadOutcome::Missing;
  } else if (static_cast<uint64_t>(st.st_size) > cap) {
    // A first check that spares reading a huge file at all. A file of exactly the cap is still
    // accepted.
    outcome = ReadOutcome::TooLarge;
  } else {
    // Read to the end, but never past the cap: the file may grow meanwhile.
    char buffer[16384];
    for (;;) {
      // A read may return less than the buffer, so only 0 marks the end. A 40000-byte file
      // typically takes reads of 16384, 16384 and 7232 bytes, then one that returns 0.
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      // An interrupted call has read nothing and is simply repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        outcome = ReadOutcome::Missing;
        break;
      }
      if (n == 0) break;
      // Tested before appending, so the contents never grow beyond the cap. After this exit they
      // hold a partial file, which is of use only when the outcome is Read.
      if (contents->size() + static_cast<size_t>(n) > cap) {
        outcome = ReadOutcome::TooLarge;
        break;
      }
      contents->append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return outcome;
}

// Hands the parser's events on to the document while counting the nesting,
// and stops the parse past the limit.
class DepthLimit {
 public:
  // Keeps a reference, so the document must outlive this object. RapidJSON's reader calls the
  // methods below by name and stops at the first one that returns false, so each passes the
  // document's own answer on.
  explicit DepthLimit(rapidjson::Document& document) : document_(document) {}
  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(int64_t i) { return document_.Int64(i); }
  bool Uint64(uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
    return document_.RawNumber(s, n, copy);
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return document_.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document_.Key(s, n, copy); }
  // The depth is tested first; past the limit the document never hears of the new object. Objects
  // and arrays share one counter.
  bool StartObject() { return enter() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType n) {
    // Undoes the step made by enter, so the counter holds the levels open now and not the number
    // of containers seen. A long list of cards side by side therefore stays shallow.
    --depth_;
    return document_.EndObject(n);
  }
  bool StartArray() { return enter() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --depth_;
    return document_.EndArray(n);
  }
  bool tooDeep() const { return tooDeep_; }

 private:
  bool enter() {
    // The 16th open level passes; the 17th raises the counter to 17, sets the mark and ends the
    // parse. A real save reaches 5: root, player list, player, hand, card.
    if (++depth_ <= kMaxDepth) return true;
    tooDeep_ = true;
    return false;
  }
  rapidjson::Document& document_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

// Parses without recursion (the iterative parser) and within the depth limit;
// false, with the reason, when the text is no JSON document of that shape.
bool parseSave(const std::string& text, rapidjson::Document& document, std::string* why) {
  // Kept outside the lambda because its error state is asked for after the parse has finished.
  rapidjson::Reader reader;
  DepthLimit limit(document);
  // The stream is bounded by the text's size and does not copy it, so the text must live until the
  // parse is done.
  rapidjson::MemoryStream bytes(text.data(), text.size());
  // This wrapper skips a UTF-8 byte order mark at the start, which the plain reader would reject
  // as a syntax error.
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
  auto parse = [&](rapidjson::Document&) {
    return !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limit).IsError();
  };
  // Populate takes over the built value only when the lambda returns true; after a failed parse
  // the document stays null. The lambda ignores its argument because the limit already forwards to
  // this same document.
  document.Populate(parse);
  // Must come before the general error test: a parse stopped by the depth limit also counts as a
  // parse error and would be reported as "not JSON".
  if (limit.tooDeep()) {
    *why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  if (reader.HasParseError()) {
    *why = "not JSON";
    return false;
  }
  // A lone number or a list is valid JSON as well. The lookups in optionalMember rely on this
  // check, since they do not test the root again.
  if (!document.IsObject()) {
    *why = "not an object";
    return false;
  }
  return true;
}

// A member that is missing or of another type makes the file unreadable.
struct BadSave : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For keys that must be there. The reference points into the document and lasts only as long as it
// does; if a key occurs twice, the first one is used.
const rapidjson::Value& member(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) throw BadSave("not an object");
  auto it = object.FindMember(key);
  if (it == object.MemberEnd()) throw BadSave(std::string("missing ") + key);
  return it->value;
}
// Gives null for an absent key, so the caller keeps its default. The value must be an object
// already; here it is called with the root alone.
const rapidjson::Value* optionalMember(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}
std::string text(const rapidjson::Value& value, const char* key) {
  if (!value.IsString()) throw BadSave(std::string(key) + " is no string");
  return std::string(value.GetString(), value.GetStringLength());
}
int integer(const rapidjson::Value& value, const char* key) {
  // Accepts whole numbers that fit an int. Both 1.0, which is parsed as a double, and 2147483648,
  // one past the largest int, are refused.
  if (!value.IsInt()) throw BadSave(std::string(key) + " is no integer");
  return value.GetInt();
}
bool flag(const rapidjson::Value& value, const char* key) {
  if (!value.IsBool()) throw BadSave(std::string(key) + " is no boolean");
  return value.GetBool();
}
const rapidjson::Value& array(const rapidjson::Value& value, const char* key) {
  if (!value.IsArray()) throw BadSave(std::string(key) + " is no array");
  return value;
}
std::string textOf(const rapidjson::Value& object, const char* key) {
  return text(member(object, key), key);
}
int integerOf(const rapidjson::Value& object, const char* key) {
  return integer(member(object, key), key);
}
bool flagOf(const rapidjson::Value& object, const char* key) { return flag(member(object, key), key); }

// An element of a list, or a member, that must be an object.
const rapidjson::Value& object(const rapidjson::Value& value, const char* key) {
  if (!value.IsObject()) throw BadSave(std::string(key) + " holds no object");
  return value;
}

BaseCard readCard(const rapidjson::Value& value, const char* key) {
  // The local name hides the helper function, hence the leading :: in the call.
  const rapidjson::Value& object = ::object(value, key);
  BaseCard card;
  card.cardId = integerOf(object, "m_cardId");
  card.suit = integerOf(object, "m_cardSuit");
  card.value = integerOf(object, "m_cardValue");
  // Bounds suit and value one by one, with 0 allowed for both, and takes the card id as it stands.
  // Duplicate or absent cards are not noticed here; the Generator's count of the 52 cards finds
  // those.
  if (card.suit < 0 || card.suit > 4 || card.value < 0 || card.value > 14)
    throw BadSave("card out of range");
  return card;
}

std::vector<BaseCard> readCards(const rapidjson::Value& list, const char* key) {
  std::vector<BaseCard> cards;
  for (const auto& card : array(list, key).GetArray()) cards.push_back(readCard(card, key));
  return cards;
}

// Keys the writer writes and the reader does not use: a save still holds
// each in its type, or it is no save of this game.
void checkUnreadKeys(const rapidjson::Value& root) {
  // An absent key passes; only one that is present with another type throws.
  for (const char* key : {"m_isPlayingOffline", "m_privateChat", "m_publicChat", "m_replaceWithBot",
                          "m_adminOfPrivateTable", "m_dealer", "m_standUpPressed", "m_showCheatButton"})
    if (auto v = optionalMember(root, key)) flag(*v, key);
  for (const char* key : {"m_rows", "m_columns", "m_gameMode", "m_handCardShape"})
    if (auto v = optionalMember(root, key)) integer(*v, key);
  for (const char* key : {"m_roundStartPLayer", "m_gameType", "m_currentPlayerId", "m_tableType"})
    if (auto v = optionalMember(root, key)) text(*v, key);
}

// Keys at the top level are optional and leave the table's default when absent, but the fields
// within a listed player, winner, card or pile are required. A BadSave can leave the table half
// filled, so the caller must drop it.
void readTable(const rapidjson::Value& root, TableInfo& table) {
  zorva::Log* log = zorva::Log::getInstance();
  checkUnreadKeys(root);
  if (auto v = optionalMember(root, "m_tableId")) {
    table.tableId = text(*v, "m_tableId");
    log->writeLog(zorva::Log::LOG_DEBUG, kTag, "TABLE ID %s", table.tableId.c_str());
  }
  if (auto v = optionalMember(root, "m_generatorState")) {
    table.tableState = text(*v, "m_generatorState");
    log->writeLog(zorva::Log::LOG_DEBUG, kTag, "GENERATOR STATE %s", table.tableState.c_str());
  }
  if (auto v = optionalMember(root, "m_currentTurnId")) {
    table.currentTurnId = text(*v, "m_currentTurnId");
    log->writeLog(zorva::Log::LOG_DEBUG, kTag, "CURRENT TURN ID %s", table.currentTurnId.c_str());
  }
  if (auto v = optionalMember(root, "m_wasCaseOfLaad")) table.wasCaseOfLaad = flag(*v, "m_wasCaseOfLaad");
  if (auto v = optionalMember(root, "m_thrownAceOfSpade"))
    table.thrownAceOfSpade = flag(*v, "m_thrownAceOfSpade");
  if (auto v = optionalMember(root, "m_playerIdWhoGotLaad")) {
    table.playerIdWhoGotLaad = text(*v, "m_playerIdWhoGotLaad");
    log->writeLog(zorva::Log::LOG_DEBUG, kTag, "PLAYER WHO GOT LAAD %s",
                  table.playerIdWhoGotLaad.c_str());
  }
  if (auto v = optionalMember(root, "m_roundStartPlayerId")) {
    table.roundStartPlayer = text(*v, "m_roundStartPlayerId");
    log->writeLog(zorva::Log::LOG_DEBUG, kTag, "ROUND START PLAYER ID %s",
                  table.roundStartPlayer.c_str());
  }
  if (auto v = optionalMember(root, "m_maxPlayers")) {
    table.maxPlayers = integer(*v, "m_maxPlayers");
    log->writeLog(zorva::Log::LOG_DEBUG, kTag, "MAX PLAYERS %d", table.maxPlayers);
  }
  if (auto v = optionalMember(root, "m_arrayOfPlayers")) {
    for (const auto& element : array(*v, "m_arrayOfPlayers").GetArray()) {
      const rapidjson::Value& seat = object(element, "m_arrayOfPlayers");
      PlayerInfoStruct player;
      player.name = textOf(seat, "m_name");
      player.imageUrl = textOf(seat, "m_playerImage");
      player.playerId = textOf(seat, "m_playerId");
      // One saved position fills both fields, so they agree after loading.
      player.seatIndex = player.index = textOf(seat, "m_position");
      player.cards = readCards(member(seat, "m_arrayHandCards"), "m_arrayHandCards");
      // The count is derived from the list and not stored in the save, so the two cannot differ.
      player.cardCount = static_cast<int>(player.cards.size());
      table.players.push_back(std::move(player));
    }
    // Only an empty record is set here; the loaded hands stay with their players.
    if (!table.players.empty()) table.handCards = CardInfo{};
  }
  if (auto v = optionalMember(root, "m_arrayOfWinners")) {
    for (const auto& element : array(*v, "m_arrayOfWinners").GetArray()) {
      const rapidjson::Value& winner = object(element, "m_arrayOfWinners");
      table.winners.push_back(Winners{integerOf(winner, "m_rank"), textOf(winner, "m_playerId")});
    }
  }
  if (auto v = optionalMember(root, "m_mapOfPlayerAndCard")) {
    const rapidjson::Value& map = object(*v, "m_mapOfPlayerAndCard");
    const rapidjson::Value& list = array(member(map, "m_arrayOfPlayerAndCard"), "m_arrayOfPlayerAndCard");
    for (const auto& element : list.GetArray()) {
      const rapidjson::Value& entry = object(element, "m_arrayOfPlayerAndCard");
      const BaseCard card = readCard(member(entry, "m_card"), "m_card");
      table.playersCardMap[textOf(entry, "m_playerId")] = card;  // the later one stays
    }
  }
  if (auto v = optionalMember(root, "m_arrayOfPile")) {
    PileVector piles;
    for (const auto& element : array(*v, "m_arrayOfPile").GetArray()) {
      const rapidjson::Value& object = ::object(element, "m_arrayOfPile");
      PileInfo pile;
      pile.addable = flagOf(object, "m_addable");
      pile.movable = flagOf(object, "m_movable");
      pile.open = flagOf(object, "m_cardOpen");
      pile.magnetic = flagOf(object, "m_magnetic");
      pile.deckOfCards = flagOf(object, "m_deckOfCard");
      pile.visible = flagOf(object, "m_areaVisible");
      pile.pickable = flagOf(object, "m_cardPickable");
      pile.turnable = flagOf(object, "m_cardTurnable");
      pile.pileId = integerOf(object, "m_tag");
      pile.shape = integerOf(object, "m_shape");
      pile.row = integerOf(object, "m_row");
      pile.column = integerOf(object, "m_column");
      pile.cards = readCards(member(object, "m_arrayOfPileCards"), "m_arrayOfPileCards");
      piles.piles.push_back(std::move(pile));
    }
    table.pileVector = std::move(piles);
  }
}

}  // namespace

// Built on the first call and kept until the program ends; callers must not delete the pointer.
JsonReadAndWrite* JsonReadAndWrite::getInstance() {
  static JsonReadAndWrite instance;
  return &instance;
}

// Saving, loading and clearing all get the path here. The parts are joined without a separator, so
// the writable path has to end with one.
std::string JsonReadAndWrite::filePath() const {
  return plat::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool JsonReadAndWrite::createJsonFileForObject(Game* game) {
  // The cast also gives null for a null game, so both a missing and an online table end in false
  // with nothing written.
  auto* engine = dynamic_cast<Generator*>(game);
  if (engine == nullptr) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, "not an offline table");
    return false;
  }
  // Has to run before serialise, and it may advance the engine. If the table were saved at the
  // card-thrown step, no step name would be written and the game could not be resumed.
  engine->completeStepForSave();
  if (!plat::FileUtils::getInstance()->writeFileAtomically(filePath(), serialise(*engine))) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                        "Can't write the JSON string to the file!");
    return false;
  }
  return true;
}

// Three results: null when there is no save, a blank table with a reason when the file was
// refused, and a filled table with an empty reason. The caller may pass null for the reason.
std::unique_ptr<TableInfo> JsonReadAndWrite::getGameData(std::string* refusal) {
  zorva::Log* log = zorva::Log::getInstance();
  std::string ignored;
  std::string& why = refusal ? *refusal : ignored;
  // Clears what an earlier call may have left, so an empty reason can be relied on to mean that
  // nothing was refused.
  why.clear();
  std::string contents;
  switch (readCapped(filePath(), kMaxFileBytes, &contents)) {
    case ReadOutcome::Missing: return nullptr;
    case ReadOutcome::TooLarge:
      log->writeLog(zorva::Log::LOG_ERROR, kTag, "save file is larger than %zu bytes; not a save",
                    kMaxFileBytes);
      why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      return std::make_unique<TableInfo>();
    case ReadOutcome::Read: break;
  }
  log->writeLog(zorva::Log::LOG_DEBUG, kTag, "FILE OPENED");
  // An empty file counts as no save and not as a broken one; clearData can leave one behind when
  // it empties the file but the removal fails.
  if (contents.empty()) return nullptr;

  rapidjson::Document document;
  auto table = std::make_unique<TableInfo>();
  if (!parseSave(contents, document, &why)) {
    log->writeLog(zorva::Log::LOG_ERROR, kTag, "save file is not a save: %s", why.c_str());
    // Nothing has been read into the table yet, so it is still blank.
    return table;
  }
  try {
    readTable(document, *table);
  } catch (const BadSave& fault) {
    // A file of this name that is no save of this game is treated as one
    // that is not JSON: nothing of it is used, and a fresh game starts.
    log->writeLog(zorva::Log::LOG_ERROR, kTag, "File read fail: %s", fault.what());
    why = fault.what();
    // A new table, because the first may already hold the members read before the fault.
    return std::make_unique<TableInfo>();
  }
  return table;
}

void JsonReadAndWrite::clearData() {
  // The file is emptied before it is removed, so even if the removal fails the old game does not
  // come back. The stream's own block closes it before the removal.
  const std::string path = filePath();
  { std::ofstream emptied(path, std::ios::trunc); }
  plat::FileUtils::getInstance()->removeFile(path);
}
