// The tutorial overlay: tutorial pictures one page at a time over a dark
// screen, "next" stepping through them and "exit" closing. Pages come from
// web addresses through the web cache; a page set (TutorialHelper) holds the
// pages and the button pictures. Nothing in the game opens it yet.
//
// Why-notes:
// - A page's fetch writes into state the page shares with its request, so
//   a page dropped (or freed) while its fetch runs is never written after
//   it is gone; the fetch still completes and fills the cache.
// - Button pictures are bytes with a length: picture bytes hold zeros.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Layer.h"
#include "platform/engine/Types.h"

namespace plat {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace plat

using TutorialBytes = std::vector<unsigned char>;

class TutorialPage {
 public:
  static constexpr uint32_t kTtlSec = 86400;
  static constexpr const char* kTagPrefix = "ImageWithTag";

  // Asks the web cache for the address; a cached picture is taken at once.
  explicit TutorialPage(std::string url);
  // A deep copy; it starts no fetch.
  explicit TutorialPage(const TutorialPage* other);
  ~TutorialPage();

  const std::string& getUrl() const { return url_; }
  // The picture's bytes, or null before (or without) an answer.
  const TutorialBytes* getPicture() const;
  bool hasPicture() const;

 private:
  struct Shared {
    std::unique_ptr<TutorialBytes> picture;
  };
  std::string url_;
  std::shared_ptr<Shared> shared_;
};

class TutorialHelper {
 public:
  explicit TutorialHelper(const std::vector<std::string>& urls);
  // Every page, its address and bytes, and both button buffers, copied.
  explicit TutorialHelper(const TutorialHelper* other);
  TutorialHelper() = default;

  std::vector<std::unique_ptr<TutorialPage>> pages;
  std::unique_ptr<TutorialBytes> nextPicture;
  std::unique_ptr<TutorialBytes> exitPicture;
};

class TutorialOverlay : public plat::Layer {
 public:
  static constexpr int kDimDepth = 500;
  static constexpr int kMenuDepth = 1000;
  static constexpr int kPageDepth = 800;
  static constexpr const char* kDimName = "ShadedOverlay";
  static constexpr const char* kMenuName = "ButtonMenuBar";
  static constexpr const char* kPageName = "CurrentBG";
  static constexpr const char* kNextName = "NxtBtn";
  static constexpr const char* kExitName = "ExitBtn";
  static constexpr const char* kDefaultNext = "button-green.png";
  static constexpr const char* kDefaultExit = "glossy-red-button.png";
  static constexpr uint8_t kPressedOpacity = 100;

  static TutorialOverlay* createTutorialLayer();
  static TutorialOverlay* create();
  ~TutorialOverlay() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;

  // A new page set from the addresses, or a deep copy of one; then every
  // page without a picture at this moment is dropped (order kept).
  void setTutHelper(const std::vector<std::string>& urls);
  void setTutHelper(const TutorialHelper* helper);
  // The buttons' picture names.
  void setBtnImgs(const std::string& next, const std::string& exit);
  // The buttons' picture bytes, copied into the page set (set it first).
  void setBtnImgs(const unsigned char* next, size_t nextLength, const unsigned char* exit, size_t exitLength);

  void OnButtonOnePressed(plat::Ref* sender);
  void OnButtonTwoPressed(plat::Ref* sender);
  void closeTutorial();

  const TutorialHelper* getTutHelper() const { return helper_.get(); }
  int getPageIndex() const { return pageIndex_; }

 private:
  void dropPagesWithoutPicture();
  plat::Sprite* nextPage();

  plat::Size visible_;
  plat::EventListenerTouchOneByOne* touchListener_ = nullptr;  // retained while on stage
  int pageIndex_ = 0;
  std::unique_ptr<TutorialHelper> helper_;
  std::string nextName_;
  std::string exitName_;
};
