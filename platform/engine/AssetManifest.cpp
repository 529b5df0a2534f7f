/*
 * Reads a JSON description of pictures, sheets and sounds into memory and answers lookups by name.
 * The singleton loads assets.json from the resources folder when it is first used, and the text
 * passes from loadFromFile() to loadFromString(), which replaces the previous contents. Pictures
 * are parsed before sheets, because a sheet may list pictures by name and takes copies of them.
 * Lookups return pointers into the stored data, or null for an unknown name.
 */
#include "platform/engine/AssetManifest.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

#ifndef TIVOKA_RESOURCES_DIR
// Fallback for builds that do not define the folder themselves; being relative, it depends on the
// working directory.
#define TIVOKA_RESOURCES_DIR "Resources"
#endif

namespace plat {

namespace {

// Accepts # followed by six or eight hex digits, the last pair being alpha, which is 255 if
// absent: "#ff8000" gives 255, 128, 0, 255. Another length, a missing # or a value that is not a
// string gives the fallback. A pair that does not start as a hex number reads as 0.
Color4B parseColour(const rapidjson::Value& v, const Color4B& fallback) {
  if (!v.IsString()) return fallback;
  std::string s = v.GetString();
  if (s.size() != 7 && s.size() != 9) return fallback;
  if (s[0] != '#') return fallback;
  auto hex = [&](size_t at) {
    return static_cast<uint8_t>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16));
  };
  return Color4B(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255);
}

// Each property is optional, and one that is missing or of the wrong type keeps the default from
// PictureSpec. A value that is not an object yields a picture with just its name set.
PictureSpec parsePicture(const std::string& name, const rapidjson::Value& v) {
  PictureSpec p;
  p.name = name;
  if (!v.IsObject()) return p;
  if (v.HasMember("size") && v["size"].IsArray() && v["size"].Size() == 2 && v["size"][0].IsNumber() &&
      v["size"][1].IsNumber()) {
    // Zero and negative sizes become 1, which also keeps the upper limit for side_margin below
    // from falling under its lower limit of 0.
    p.width = std::max(1, v["size"][0].GetInt());
    p.height = std::max(1, v["size"][1].GetInt());
  }
  if (v.HasMember("colour")) p.colour = parseColour(v["colour"], p.colour);
  if (v.HasMember("border")) p.border = parseColour(v["border"], p.border);
  if (v.HasMember("insets") && v["insets"].IsArray() && v["insets"].Size() == 4) {
    const auto& a = v["insets"];
    // left, top, right, bottom
    p.insets = Insets{a[0].GetFloat(), a[1].GetFloat(), a[2].GetFloat(), a[3].GetFloat()};
  } else {
    // Without usable insets, each side gets a quarter of the shorter edge: 80 by 40 gives 10. This
    // needs the final size, so the size must be read first.
    float side = std::min(p.width, p.height) / 4.0f;
    p.insets = Insets{side, side, side, side};
  }
  if (v.HasMember("text") && v["text"].IsString()) p.text = v["text"].GetString();
  if (v.HasMember("mark_at") && v["mark_at"].IsNumber()) p.markAt = std::clamp(v["mark_at"].GetFloat(), 0.0f, 1.0f);
  if (v.HasMember("mark") && v["mark"].IsString()) {
    const std::string mark = v["mark"].GetString();
    // An unknown word matches neither test and leaves the default mark; unknown shapes below are
    // treated likewise.
    if (mark == "lock") p.lockMark = PictureSpec::Lock::SHUT;
    if (mark == "open_lock") p.lockMark = PictureSpec::Lock::OPEN;
  }
  // Limited to a quarter of the width: at width 100, a margin of 40 becomes 25.
  if (v.HasMember("side_margin") && v["side_margin"].IsNumber())
    p.sideMargin = std::clamp(v["side_margin"].GetFloat(), 0.0f, p.width / 4.0f);
  if (v.HasMember("shape") && v["shape"].IsString()) {
    std::string s = v["shape"].GetString();
    if (s == "circle") p.shape = PictureSpec::Shape::CIRCLE;
    if (s == "plain") p.shape = PictureSpec::Shape::PLAIN;
    if (s == "arrow_up") p.shape = PictureSpec::Shape::ARROW_UP;
    if (s == "arrow_down") p.shape = PictureSpec::Shape::ARROW_DOWN;
    if (s == "arrow_right") p.shape = PictureSpec::Shape::ARROW_RIGHT;
    if (s == "glow") p.shape = PictureSpec::Shape::GLOW;
    if (s == "card_back") p.shape = PictureSpec::Shape::CARD_BACK;
    if (s == "deck") p.shape = PictureSpec::Shape::DECK;
  }
  return p;
}

// The card sheet's frames, by the card naming rule.
std::vector<PictureSpec> cardFrames(const rapidjson::Value& v) {
  PictureSpec base;
  base.width = 120;
  base.height = 168;
  if (v.IsObject() && v.HasMember("size") && v["size"].IsArray() && v["size"].Size() == 2) {
    base.width = v["size"][0].GetInt();
    base.height = v["size"][1].GetInt();
  }
  base.shape = PictureSpec::Shape::CARD;
  base.colour = Color4B(250, 250, 246, 255);
  base.border = Color4B(40, 40, 40, 255);
  // An eighth of the width, so the default width of 120 gives insets of 15.
  float corner = base.width / 8.0f;
  base.insets = Insets{corner, corner, corner, corner};
  std::vector<PictureSpec> frames;
  auto add = [&](const std::string& name, int value, int suit) {
    PictureSpec p = base;
    p.name = name;
    p.cardValue = value;
    p.cardSuit = suit;
    frames.push_back(p);
  };
  // These two use suit 0, which keeps them apart from the 52 suited cards below, whose suits run
  // from 1 to 4.
  add("Card_background.png", 14, 0);
  add("Card_joker.png", 0, 0);
  const char* suits[] = {"Club_", "Diamond_", "Heart_", "Spade_"};
  // The suit number is the array index plus one, so the order of `suits` matters: s = 2 with value
  // 12 gives "Heart_12.png" with suit 3. With the two frames above, the sheet has 2 + 4 * 13 = 54
  // frames.
  for (int s = 0; s < 4; ++s)
    for (int value = 1; value <= 13; ++value) add(suits[s] + std::to_string(value) + ".png", value, s + 1);
  return frames;
}

}  // namespace

AssetManifest* AssetManifest::getInstance() {
  static AssetManifest instance;
  return &instance;
}

std::string AssetManifest::resourcesFolder() {
  const char* env = std::getenv("TIVOKA_RESOURCES");
  // A non-empty environment variable wins over the built-in folder. The slash added below lets
  // callers append a file name directly.
  std::string folder = env && *env ? env : TIVOKA_RESOURCES_DIR;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A failed load is only logged. The manifest then stays empty, and lookups report their names as
// unknown.
AssetManifest::AssetManifest() {
  std::string path = resourcesFolder() + "assets.json";
  if (!loadFromFile(path))
    SystemLog::print(LOG_PRIO_ERROR, "engine", "asset manifest %s not loaded", path.c_str());
}

bool AssetManifest::loadFromFile(const std::string& path) {
  std::string text;
  if (!FileUtils::getInstance()->readFile(path, &text)) return false;
  return loadFromString(text);
}

bool AssetManifest::loadFromString(const std::string& json) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  // Checked before anything is cleared, so text that does not parse, or whose root is not an
  // object, leaves the earlier contents intact.
  if (doc.HasParseError() || !doc.IsObject()) return false;
  pictures_.clear();
  sheets_.clear();
  sounds_.clear();
  if (doc.HasMember("pictures") && doc["pictures"].IsObject())
    for (auto& m : doc["pictures"].GetObject())
      pictures_[m.name.GetString()] = parsePicture(m.name.GetString(), m.value);
  if (doc.HasMember("sheets") && doc["sheets"].IsObject()) {
    for (auto& m : doc["sheets"].GetObject()) {
      // The three sources below can be combined in one sheet; frames are appended in the order
      // cards, own frames, listed pictures.
      std::vector<PictureSpec> frames;
      if (m.value.IsObject() && m.value.HasMember("cards")) frames = cardFrames(m.value["cards"]);
      if (m.value.IsObject() && m.value.HasMember("frames") && m.value["frames"].IsObject())
        for (auto& f : m.value["frames"].GetObject())
          frames.push_back(parsePicture(f.name.GetString(), f.value));
      // Frames that look like the listed picture of the same name.
      if (m.value.IsObject() && m.value.HasMember("pictures") && m.value["pictures"].IsArray())
        for (auto& f : m.value["pictures"].GetArray()) {
          if (!f.IsString()) continue;
          // Depends on pictures_ being filled above. Names not found there are skipped without
          // failing the load.
          auto it = pictures_.find(f.GetString());
          if (it != pictures_.end()) frames.push_back(it->second);
        }
      // Stored even when no frames were found, so sheet() returns an empty list for such a sheet
      // and null only for a name that was not in the manifest.
      sheets_[m.name.GetString()] = std::move(frames);
    }
  }
  if (doc.HasMember("sounds") && doc["sounds"].IsArray())
    for (auto& s : doc["sounds"].GetArray())
      if (s.IsString()) sounds_.push_back(s.GetString());
  return true;
}

// The pointer leads into pictures_ and is valid only until the next successful load clears it;
// copy the spec to keep it longer. The same holds for sheet().
const PictureSpec* AssetManifest::picture(const std::string& name) const {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? nullptr : &it->second;
}

const std::vector<PictureSpec>* AssetManifest::sheet(const std::string& sheetName) const {
  auto it = sheets_.find(sheetName);
  return it == sheets_.end() ? nullptr : &it->second;
}

// Compares the whole string exactly, so the path must be spelled as in the manifest, including
// case and folders.
bool AssetManifest::hasSound(const std::string& path) const {
  return std::find(sounds_.begin(), sounds_.end(), path) != sounds_.end();
}

}  // namespace plat
