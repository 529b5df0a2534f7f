/*
 * Plays an offline game through the real screens with nobody at the device and returns 0 for
 * success or 1 for failure. A loop runs one engine frame at a time, then looks at what is on the
 * screen and what the trick log has gathered, and so moves from the first screen to the app's own
 * exit. Taps and the back key go in as queued engine input, and pictures are drawn at the moments
 * named on the command line. A watcher on the table's events feeds the trick log, which is written
 * out even after a failed run.
 */
#include "platform/host/HostPlay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/StartScreens.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/ResultScene.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scene.h"
#include "platform/host/HostSession.h"
#include "platform/host/TrickLog.h"

namespace host {
namespace {

constexpr int kOfflineLimitSeconds = 1800;
// A button is tapped once it has stood still this many frames (entry
// animations move it first).
constexpr int kStillFrames = 10;
// The dealt hand has slid in by then.
constexpr int64_t kDealSnapshotMs = 1500;
// The laad icon is on its way then.
constexpr int64_t kLaadSnapshotMs = 1300;
// The result screen's entry has run by then.
constexpr int64_t kResultSnapshotMs = 1000;
// The choice screen's entry has run by then.
constexpr int64_t kChoiceStillMs = 1000;
constexpr int64_t kLeaveLimitMs = 10000;
constexpr size_t kLastLines = 15;

// The screen is the running scene's second child; with fewer than two children there is none, and
// screenOf gives null as well.
plat::Node* runningScreen() {
  plat::Scene* scene = plat::Director::getInstance()->getRunningScene();
  return scene && scene->getChildrenCount() > 1 ? scene->getChildren()[1] : nullptr;
}

template <class T>
T* screenOf() {
  return dynamic_cast<T*>(runningScreen());
}

// Visits a parent before its children. A false from visit skips only that node's subtree, not the
// rest of the walk, so the finders below go on returning false once they have a hit.
void walk(plat::Node* node, const std::function<bool(plat::Node*)>& visit) {
  if (!node || !visit(node)) return;
  for (plat::Node* child : node->getChildren()) walk(child, visit);
}

bool isShown(const plat::Node* node) {
  if (!node || !node->isRunning()) return false;
  // A node can be visible itself and still be hidden by a parent, so the whole chain up to the
  // scene is checked.
  for (const plat::Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

template <class T>
T* findShown() {
  T* found = nullptr;
  walk(plat::Director::getInstance()->getRunningScene(), [&](plat::Node* n) {
    if (found) return false;
    if (auto* hit = dynamic_cast<T*>(n); hit && isShown(hit)) found = hit;
    return true;
  });
  return found;
}

plat::Label* findLabel(const std::string& text) {
  plat::Label* found = nullptr;
  walk(plat::Director::getInstance()->getRunningScene(), [&](plat::Node* n) {
    if (found) return false;
    auto* label = dynamic_cast<plat::Label*>(n);
    if (label && label->getString() == text && isShown(label)) found = label;
    return true;
  });
  return found;
}

// Exact comparison on purpose of the stillness count: the smallest movement in an animation counts
// as a change.
bool sameBox(const plat::Rect& a, const plat::Rect& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

plat::Rect boxOnScreen(const plat::Node* node) {
  const plat::Size& s = node->getContentSize();
  return node->getNodeToWorldTransform().apply(plat::Rect(0, 0, s.width, s.height));
}

std::vector<std::string> lastLinesOf(const std::string& path, size_t count) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    // Holds at most count lines between reads by dropping the oldest. A file that cannot be opened
    // gives an empty list.
    if (lines.size() > count) lines.erase(lines.begin());
  }
  return lines;
}

// Frames, input and snapshots, as a player's device would give them.
class Driver {
 public:
  explicit Driver(std::string snapshotFolder) : snapshots_(std::move(snapshotFolder)) {
    startMs_ = plat::EngineClock::nowMs();
  }

  // Frames of 1/60 s on average, each of whole milliseconds (16 or 17), so
  // the engine clock and the actions' time agree.
  void frame() {
    ++frames_;
    // Rounds the running total and not the single step, so no error builds up: frames 1, 2 and 3
    // are due at 17, 33 and 50 ms, which makes steps of 17, 16 and 17, and frame 60 is due at
    // exactly 1000 ms.
    const int64_t due = (frames_ * 1000 + 30) / 60;
    const int64_t ms = due - framedMs_;
    framedMs_ = due;
    plat::Director::getInstance()->runFrame(static_cast<float>(ms) / 1000.0f);
  }
  int64_t elapsedMs() const { return plat::EngineClock::nowMs() - startMs_; }
  int64_t nowMs() const { return plat::EngineClock::nowMs(); }

  // Press and release go into separate frames, so the game runs a frame with the button held; a
  // tap therefore moves the clock on by two frames.
  void tap(const plat::Vec2& point) {
    plat::Director::getInstance()->queueTouch(plat::EventTouch::EventCode::BEGAN, 0, point);
    frame();
    plat::Director::getInstance()->queueTouch(plat::EventTouch::EventCode::ENDED, 0, point);
    frame();
  }
  void backKey() {
    plat::Director::getInstance()->queueKey(plat::EventKeyboard::KeyCode::KEY_BACK, true);
    plat::Director::getInstance()->queueKey(plat::EventKeyboard::KeyCode::KEY_BACK, false);
    frame();
  }

  // Taps the label's middle once it has stood still; true when it tapped.
  bool tapLabelWhenStill(const std::string& text) {
    // Meant to be called once per frame. The first sighting stores the box and text, and each
    // unchanged one after it adds 1, so the tap comes on the eleventh call for a label that does
    // not move.
    plat::Label* label = findLabel(text);
    if (!label) {
      still_ = 0;
      return false;
    }
    const plat::Rect box = boxOnScreen(label);
    if (sameBox(box, lastBox_) && text == lastText_) {
      ++still_;
    } else {
      still_ = 0;
      lastBox_ = box;
      lastText_ = text;
    }
    if (still_ < kStillFrames) return false;
    still_ = 0;
    // Forgetting the text makes the next call start a new count, even for the same label in the
    // same place.
    lastText_.clear();
    std::printf("  tap             : \"%s\"\n", text.c_str());
    tap(plat::Vec2(box.getMidX(), box.getMidY()));
    return true;
  }

  // dueMs is on the engine clock, as nowMs gives it, and not counted from the start of the run.
  void snapshotAt(int64_t dueMs, const std::string& name) { due_.push_back({dueMs, name}); }
  // Draws the snapshots whose time has come.
  bool drawDue() {
    bool ok = true;
    for (size_t i = 0; i < due_.size();) {
      if (due_[i].first > nowMs()) {
        ++i;
        continue;
      }
      // The snapshot stands first in the condition so that it is still drawn after an earlier one
      // has failed. The index stays put after the erase because the next entry has moved into its
      // place.
      ok = snapshot(due_[i].second) && ok;
      due_.erase(due_.begin() + static_cast<long>(i));
    }
    return ok;
  }
  bool snapshot(const std::string& name) {
    plat::FileUtils::getInstance()->createDirectories(snapshots_, 0755);
    // The name follows the folder directly, so snapshots_ has to end with a slash.
    const std::string path = snapshots_ + name + ".png";
    const bool written = plat::writeRunningScenePng(path);
    std::printf("  snapshot        : %s %s\n", path.c_str(), written ? "written" : "NOT written");
    return written;
  }

 private:
  std::string snapshots_;
  int64_t startMs_ = 0;
  int64_t frames_ = 0;
  // The rounded time already handed to the engine; the next step is the new total less this.
  int64_t framedMs_ = 0;
  std::vector<std::pair<int64_t, std::string>> due_;
  plat::Rect lastBox_;
  std::string lastText_;
  int still_ = 0;
};

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  // Pushes buffered text out before the stream is tested, so that a failed write shows in the
  // result.
  out.flush();
  return static_cast<bool>(out);
}

class OfflineRun {
 public:
  OfflineRun(const CommandLine& line, AppController& game)
      : line_(line),
        game_(game),
        writable_(plat::FileUtils::getInstance()->getWritablePath()),
        driver_(writable_ + "snapshots/") {
    // The result is not used: empty or malformed text leaves moments_ as it was, with no snapshots
    // asked for.
    readMoments(line.snapshotAt, &moments_);
    logPath_ = line.trickLogPath.empty() ? writable_ + "trick-log.txt" : line.trickLogPath;
    // A limit of 0 or less selects the default, so 0 gives 1800 * 1000 = 1800000 ms of game time.
    limitMs_ = static_cast<int64_t>(line.limitSeconds > 0 ? line.limitSeconds : kOfflineLimitSeconds) * 1000;
  }

  int run() {
    GamePlayLayer::setAppliedEventWatcher([this](GamePlayLayer& layer, const GameAnimation& event) {
      log_.onEvent(layer, event);
    });
    const int status = play();
    // The watcher holds this object's address, so it has to be taken off before the run object
    // goes away.
    GamePlayLayer::setAppliedEventWatcher(nullptr);
    // A log that cannot be written makes the run fail even when the play itself succeeded.
    if (!writeLines(logPath_, log_.lines())) {
      std::printf("  trick log       : %s NOT written\n", logPath_.c_str());
      return 1;
    }
    std::printf("  trick log       : %s (%d trick(s), %d laad(s))\n", logPath_.c_str(), log_.tricks(), log_.laads());
    return status;
  }

 private:
  // The phases follow one another in this order and never go back; each tells play what to wait
  // for next.
  enum Phase { kStarting, kPlaying, kResult, kToChoice, kLeaving };

  // Returns 1 so that play can leave with it directly, after a picture and the last lines of both
  // logs have been put out for diagnosis.
  int fail(const std::string& why) {
    std::printf("  FAILED          : %s (game time %.1f s)\n", why.c_str(), driver_.elapsedMs() / 1000.0);
    driver_.snapshot("failure");
    const std::vector<std::string>& lines = log_.lines();
    const size_t from = lines.size() > kLastLines ? lines.size() - kLastLines : 0;
    std::printf("  last trick lines:\n");
    for (size_t i = from; i < lines.size(); ++i) std::printf("    %s\n", lines[i].c_str());
    std::printf("  last log lines:\n");
    for (const std::string& l : lastLinesOf(zorva::Log::getInstance()->getLogFileName(), kLastLines))
      std::printf("    %s\n", l.c_str());
    return 1;
  }

  // Each round tests for the end of the app and the time limit, runs a frame, and only then acts
  // on the phase, so that the phase sees the events of the frame just run.
  int play() {
    Phase phase = kStarting;
    int64_t resultAt = 0;
    int64_t leavingAt = 0;
    plat::Director* director = plat::Director::getInstance();
    while (true) {
      if (director->isEnded()) {
        // Only the second back key, sent from the choice screen, may end the app; an end in an
        // earlier phase is a failure.
        if (phase != kLeaving) return fail("the app ended by itself");
        break;
      }
      if (driver_.elapsedMs() > limitMs_) return fail("time limit of " + std::to_string(limitMs_ / 1000) + " s");
      if (auto* notice = findShown<NotifierErrorPopUp>()) {
        (void)notice;
        return fail("an error notice is on the screen");
      }
      driver_.frame();
      if (!log_.accountingFaults().empty()) return fail("cards not accounted for " + log_.accountingFaults().front());
      if (!driver_.drawDue()) return fail("a snapshot could not be written");

      switch (phase) {
        case kStarting:
          // Reaching the table without having passed the choice screen means that a saved table
          // was resumed.
          if (screenOf<GameScene>()) {
            std::printf("  table           : %s\n", sawChoice_ ? "dealt" : "resumed from the saved table");
            if (!sawChoice_) log_.expectResume();
            // The dialog is tested before the choice screen, so while one is shown no tap goes to
            // "Play Offline".
            phase = kPlaying;
          } else if (findShown<PopUpDialog>()) {
            if (driver_.tapLabelWhenStill("I Accept")) termsAccepted_ = true;
          } else if (screenOf<ModeScene>()) {
            sawChoice_ = true;
            if (!termsAccepted_ && !termsReported_) {
              termsReported_ = true;
              std::printf("  terms           : not shown (accepted at an earlier launch)\n");
            }
            driver_.tapLabelWhenStill("Play Offline");
          }
          break;
        case kPlaying:
          if (log_.takeHandDealt() && moments_.deal && !dealDrawn_) {
            dealDrawn_ = true;
            driver_.snapshotAt(driver_.nowMs() + kDealSnapshotMs, "deal");
          }
          if (log_.takeTrickEnded()) {
            const int trick = log_.tricks();
            if (moments_.tricks.count(trick)) pendingTrickShot_ = trick;
            // A planned stop: play returns success here without the checks on the result and the
            // card counts that follow the loop, and run still writes the log.
            if (line_.backgroundAtTrick == trick) {
              std::printf("  background      : after trick %d; the app is sent to the background\n", trick);
              log_.note("sent to the background after trick " + std::to_string(trick));
              game_.enterBackground();
              return 0;
            }
          }
          // The trick's own sequence has run once its count was made.
          if (pendingTrickShot_ && log_.accountingChecks() >= log_.tricks()) {
            driver_.snapshot("trick-" + std::to_string(pendingTrickShot_));
            pendingTrickShot_ = 0;
          }
          // With laad:2 asked for, the second laad puts down a picture named laad-2, due 1300 ms
          // later.
          if (log_.takeLaad() && moments_.laads.count(log_.laads()))
            driver_.snapshotAt(driver_.nowMs() + kLaadSnapshotMs, "laad-" + std::to_string(log_.laads()));
          if (findShown<ResultScene>()) {
            resultAt = driver_.nowMs();
            phase = kResult;
          }
          break;
        case kResult:
          if (!findShown<ResultScene>()) return fail("the result screen went before the back key");
          // The result screen has to stay up for the whole wait, since the test above runs again
          // on every frame.
          if (driver_.nowMs() - resultAt < kResultSnapshotMs) break;
          if (moments_.result && !driver_.snapshot("result")) return fail("a snapshot could not be written");
          std::printf("  result screen   : shown; back key\n");
          driver_.backKey();
          leavingAt = driver_.nowMs();
          phase = kToChoice;
          break;
        case kToChoice:
          // A dialog over the choice screen would take the back key's place, so the key waits
          // until none is shown. The limit below applies while the screen is not yet clear.
          if (screenOf<ModeScene>() && !findShown<PopUpDialog>()) {
            if (driver_.nowMs() - leavingAt < kChoiceStillMs) break;
            std::printf("  choice screen   : back key\n");
            driver_.backKey();
            // The same variable now times the second back key, for the limit in kLeaving.
            leavingAt = driver_.nowMs();
            phase = kLeaving;
          } else if (driver_.nowMs() - leavingAt > kLeaveLimitMs) {
            return fail("the back key on the result screen did not reach the choice screen");
          }
          break;
        case kLeaving:
          if (driver_.nowMs() - leavingAt > kLeaveLimitMs) return fail("the back key did not end the app");
          break;
      }
    }
    // A proper exit is not enough: the run also needs a final result and a card count for each
    // trick, including the last.
    if (!log_.resultShown()) return fail("no final result was applied");
    if (log_.accountingChecks() < log_.tricks())
      return fail("the last trick's cards were never counted");
    std::printf("  cards           : 52 accounted for after each of %d trick(s)\n", log_.accountingChecks());
    std::printf("  exit            : the app ended through its own exit after %.1f s of game time\n",
                driver_.elapsedMs() / 1000.0);
    return 0;
  }

  const CommandLine& line_;
  AppController& game_;
  // Has to stay declared before driver_: members are initialised in declaration order, and driver_
  // takes its folder from this one.
  std::string writable_;
  Driver driver_;
  TrickLog log_;
  Moments moments_;
  std::string logPath_;
  int64_t limitMs_ = 0;
  bool sawChoice_ = false;
  bool termsAccepted_ = false;
  bool termsReported_ = false;
  bool dealDrawn_ = false;
  // 0 means none is waiting, which cannot clash with a trick since readMoments refuses numbers
  // below 1.
  int pendingTrickShot_ = 0;
};

}  // namespace

// Reads a comma-separated list such as "deal,trick:3,laad:1,result". One bad item refuses the
// whole text and leaves *out untouched, because the result is gathered in a local first. Empty
// text is refused too, and a null out only checks the text.
bool readMoments(const std::string& text, Moments* out) {
  Moments moments;
  std::stringstream items(text);
  bool any = false;
  for (std::string item; std::getline(items, item, ',');) {
    any = true;
    const size_t colon = item.find(':');
    const std::string kind = item.substr(0, colon);
    if (colon == std::string::npos) {
      if (kind == "deal") moments.deal = true;
      else if (kind == "result") moments.result = true;
      else return false;
      continue;
    }
    const std::string number = item.substr(colon + 1);
    // Digits only, so signs and spaces are refused, and four at most, so atoi gets no more than
    // 9999 and cannot overflow.
    if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int n = std::atoi(number.c_str());
    if (n < 1) return false;
    if (kind == "trick") moments.tricks.insert(n);
    else if (kind == "laad") moments.laads.insert(n);
    else return false;
  }
  if (!any) return false;
  if (out) *out = moments;
  return true;
}

int runPlay(const CommandLine& commandLine, AppController& game) {
  if (commandLine.play == "offline") return OfflineRun(commandLine, game).run();
  std::printf("  play            : %s is not built yet\n", commandLine.play.c_str());
  return 1;
}

}  // namespace host
