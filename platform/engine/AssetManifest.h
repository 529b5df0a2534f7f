// Art is not part of the system: the manifest (Resources/assets.json) gives
// each picture, sprite-sheet frame and sound the app package would hold a
// size, nine-slice insets and a placeholder look. A name the manifest does
// not list fails to load, as a missing file would. Card frames follow a rule
// instead of a list: the card sheet holds "Club_1.png" .. "Spade_13.png",
// "Card_joker.png" and "Card_background.png", drawn readable.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Renderer.h"
#include "platform/engine/Types.h"

namespace plat {

class Image;

struct PictureSpec {
  // The arrows: a pointer whose base is the opposite edge of the picture.
  // A glow: the colour at its full strength in the middle, fading out
  // smoothly to nothing at the picture's edge, so a glow that the screen's
  // edge or a box cuts shows no hard rim. A card back and a closed deck: the
  // card sheet's back, alone or as a short stack.
  enum class Shape { PANEL, CIRCLE, PLAIN, CARD, ARROW_UP, ARROW_DOWN, ARROW_RIGHT, GLOW, CARD_BACK, DECK };
  std::string name;
  int width = 64;
  int height = 64;
  Color4B colour{128, 128, 128, 255};
  Color4B border{255, 255, 255, 255};
  Insets insets;  // also the border's thickness for panels
  std::string text;  // a short mark drawn in the middle ("X" on a close cross)
  // Where the mark's middle stands, as a share of the height from the
  // bottom: higher on a tile whose caption the screen puts near its foot.
  float markAt = 0.5f;
  // A padlock, shut or open, drawn in the border's colour instead of a
  // text mark.
  enum class Lock { NONE, SHUT, OPEN };
  Lock lockMark = Lock::NONE;
  // Clear space left and right of a panel's drawn shape, inside its
  // nine-slice edges, so pictures placed to overlap a little side by side
  // still read as separate.
  float sideMargin = 0;
  Shape shape = Shape::PANEL;
  int cardValue = 0;  // 0 joker, 1..13, 14 the back
  int cardSuit = 0;   // 1 clubs .. 4 spades
};

class AssetManifest {
 public:
  static AssetManifest* getInstance();
  // The folder of the app's resources: $TIVOKA_RESOURCES, else the source
  // tree's Resources/. Ends in "/".
  static std::string resourcesFolder();

  const PictureSpec* picture(const std::string& name) const;
  // Frames that a sheet file brings into the sprite-frame cache; null when
  // the sheet is not listed.
  const std::vector<PictureSpec>* sheet(const std::string& sheetName) const;
  bool hasSound(const std::string& path) const;

  // Replaces what is loaded (tests load small manifests); false on a file
  // that cannot be read or is not a manifest.
  bool loadFromFile(const std::string& path);
  bool loadFromString(const std::string& json);

 private:
  AssetManifest();
  std::map<std::string, PictureSpec> pictures_;
  std::map<std::string, std::vector<PictureSpec>> sheets_;
  std::vector<std::string> sounds_;
};

// Draws a placeholder picture into a new image of the spec's size.
Image* paintPlaceholder(const PictureSpec& spec);

}  // namespace plat
