#include "host/HostPlay.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Card.h"
#include "Classes/game/TableObjects.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/ResultScene.h"
#include "Classes/table/TableInfoPopUp.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "host/AutoPlayer.h"
#include "host/HostSession.h"
#include "host/SnapshotWriter.h"
#include "host/TrickLog.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayoutCheck.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenQuery.h"

namespace host {
namespace {

constexpr int kOfflineLimitSeconds = 1800;
constexpr int kOnlineLimitSeconds = 600;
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
// Log lines the app writes in every run, good ones too, and why.
struct EveryRunLine {
  const char* text;
  const char* why;
};
constexpr EveryRunLine kEveryRunLines[] = {
    {"Error in opening records file for syncing", "the web cache has no file of its records before its first save"},
    {"Error in opening disk cache file", "the web cache has no file of its records before its first save"},
    {"not able to initiate protocolUser", "this machine has no social plug-in"},
    {"InAppPurchase: Problem in loading IAPGooglePlay PlugIn", "this machine has no store plug-in"},
};
// A move that took no card is tried again after this long.
constexpr int64_t kRetryMs = 2500;
// From a lost connection to the rejoined table on the screen, at most.
constexpr int64_t kRejoinLimitMs = 30000;
// The new guest the online run signs in as: the name typed into the guest
// profile's box and the built-in avatar tapped there.
constexpr const char* kGuestNickname = "Mira";
constexpr int kGuestAvatar = 4;
// The guest profile's box and avatars have popped in by then.
constexpr int64_t kProfileStillMs = 2000;
// From the lobby to the card the server stored, at most.
constexpr int64_t kCardLimitMs = 15000;

template <class T>
T* screenOf() {
  return dynamic_cast<T*>(plat::screen::mainLayer());
}

using plat::screen::boxOnScreen;
using plat::screen::isShown;

template <class T>
T* findShown() {
  return static_cast<T*>(plat::screen::findFirst(plat::Director::getInstance()->getRunningScene(),
                                                  [](plat::Node* n) { return dynamic_cast<T*>(n) && isShown(n); }));
}

plat::Label* findLabel(const std::string& text) {
  return plat::screen::findLabel(plat::Director::getInstance()->getRunningScene(), text, true);
}

bool sameBox(const plat::Rect& a, const plat::Rect& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Frames, input and snapshots, as a player's device would give them.
class Driver {
 public:
  // Online the engine clock follows wall time (the server's timers are
  // real): it starts at the wall clock and each frame takes the time that
  // has really passed.
  //
  // $TIVOKA_SNAPSHOT_LATCH names a file no picture is drawn before (tests
  // hold the pictures back with it).
  Driver(std::string snapshotFolder, bool wallTime)
      : snapshots_(std::move(snapshotFolder)), wallTime_(wallTime), pictures_(latchFile()) {
    if (wallTime_) {
      plat::EngineClock::setMs(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
      lastFrame_ = std::chrono::steady_clock::now();
    }
    startMs_ = plat::EngineClock::nowMs();
  }

  // Frames of 1/60 s on average, each of whole milliseconds (16 or 17), so
  // the engine clock and the actions' time agree.
  void frame() {
    if (wallTime_) {
      std::this_thread::sleep_until(lastFrame_ + std::chrono::milliseconds(16));
      const auto now = std::chrono::steady_clock::now();
      const int64_t ms = std::max<int64_t>(
          1, std::chrono::duration_cast<std::chrono::milliseconds>(now - lastFrame_).count());
      lastFrame_ += std::chrono::milliseconds(ms);
      plat::Director::getInstance()->runFrame(static_cast<float>(ms) / 1000.0f);
      return;
    }
    ++frames_;
    const int64_t due = (frames_ * 1000 + 30) / 60;
    const int64_t ms = due - framedMs_;
    framedMs_ = due;
    plat::Director::getInstance()->runFrame(static_cast<float>(ms) / 1000.0f);
  }
  int64_t elapsedMs() const { return plat::EngineClock::nowMs() - startMs_; }
  int64_t nowMs() const { return plat::EngineClock::nowMs(); }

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
    lastText_.clear();
    std::printf("  tap             : \"%s\"\n", text.c_str());
    tap(plat::Vec2(box.getMidX(), box.getMidY()));
    return true;
  }

  // Taps the label's middle once it has been shown `afterMs` (a pulsing
  // button never stands still); true when it tapped.
  bool tapLabelAfter(const std::string& text, int64_t afterMs) {
    return tapWhenShownFor(findLabel(text), text, afterMs, labelShownSince_);
  }

  // Taps the middle of a shown button of that name once it has been shown
  // `afterMs` (the lobby's buttons bob forever).
  bool tapNamedAfter(const std::string& name, int64_t afterMs) {
    plat::Node* found =
        plat::screen::findFirst(plat::Director::getInstance()->getRunningScene(), [&](plat::Node* n) {
          return n->getName() == name && dynamic_cast<plat::Button*>(n) && isShown(n);
        });
    return tapWhenShownFor(found, name, afterMs, shownSince_);
  }
  void drag(const plat::Vec2& from, const plat::Vec2& to) {
    constexpr int kSteps = 6;
    plat::Director::getInstance()->queueTouch(plat::EventTouch::EventCode::BEGAN, 0, from);
    frame();
    for (int i = 1; i <= kSteps; ++i) {
      plat::Director::getInstance()->queueTouch(plat::EventTouch::EventCode::MOVED, 0,
                                                from + (to - from) * (static_cast<float>(i) / kSteps));
      frame();
    }
    // The finger rests on the drop point before it lifts: a fan card that
    // the last step swapped with a neighbour lies in the hand again until
    // a move puts it under the finger once more.
    plat::Director::getInstance()->queueTouch(plat::EventTouch::EventCode::MOVED, 0, to);
    frame();
    plat::Director::getInstance()->queueTouch(plat::EventTouch::EventCode::ENDED, 0, to);
    frame();
  }
  void tapNode(const plat::Node* node) {
    const plat::Rect box = boxOnScreen(node);
    tap(plat::Vec2(box.getMidX(), box.getMidY()));
  }

  void snapshotAt(int64_t dueMs, const std::string& name) { due_.push_back({dueMs, name}); }
  bool isDue(const std::string& name) const {
    return std::any_of(due_.begin(), due_.end(), [&](const auto& due) { return due.second == name; });
  }
  // Takes a snapshot that is due at once, whatever its time; false when it
  // was not due.
  bool drawNow(const std::string& name) {
    const auto due = std::find_if(due_.begin(), due_.end(), [&](const auto& d) { return d.second == name; });
    if (due == due_.end()) return false;
    due_.erase(due);
    snapshot(name);
    return true;
  }
  // Takes the snapshots whose time has come, but `held` not yet; false
  // when one of them, or one taken before, could not be written.
  bool drawDue(const std::string& held = "") {
    bool ok = pictures_.report(false, stdout);
    for (size_t i = 0; i < due_.size();) {
      if (due_[i].first > nowMs() || due_[i].second == held) {
        ++i;
        continue;
      }
      ok = snapshot(due_[i].second) && ok;
      due_.erase(due_.begin() + static_cast<long>(i));
    }
    return ok;
  }
  // The scene as it is now, with the layout check's findings beside it.
  // Online the picture is made while the game goes on, and a write that
  // fails shows in a later call; the game's own clock stands still while
  // it is made offline, so there the run waits for it.
  bool snapshot(const std::string& name) {
    plat::FileUtils::getInstance()->createDirectories(snapshots_, 0755);
    pictures_.add(plat::takeRunningScene(), snapshots_ + name + ".png", snapshots_ + name + ".layout.txt",
                  plat::checkRunningSceneLayout());
    return wallTime_ ? pictures_.report(false, stdout) : finishSnapshots();
  }
  // Waits for the pictures still being made; false when one could not be
  // written, now or before.
  bool finishSnapshots() { return pictures_.report(true, stdout); }

 private:
  static std::string latchFile() {
    const char* latch = std::getenv("TIVOKA_SNAPSHOT_LATCH");
    return latch ? latch : "";
  }
  // Taps `node`'s middle once `since` (when it was first seen, -1 while
  // it is not) lies `afterMs` back.
  bool tapWhenShownFor(const plat::Node* node, const std::string& what, int64_t afterMs, int64_t& since) {
    if (!node) {
      since = -1;
      return false;
    }
    if (since < 0) since = nowMs();
    if (nowMs() - since < afterMs) return false;
    since = -1;
    const plat::Rect box = boxOnScreen(node);
    std::printf("  tap             : \"%s\"\n", what.c_str());
    tap(plat::Vec2(box.getMidX(), box.getMidY()));
    return true;
  }

  std::string snapshots_;
  int64_t startMs_ = 0;
  bool wallTime_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
  int64_t frames_ = 0;
  int64_t framedMs_ = 0;
  std::vector<std::pair<int64_t, std::string>> due_;
  plat::Rect lastBox_;
  std::string lastText_;
  int64_t shownSince_ = -1;
  int64_t labelShownSince_ = -1;
  int still_ = 0;
  SnapshotWriter pictures_;
};

// What the session said of its end while a game ran: the requests that went
// unanswered (their tasks' names) and the close (engine error, sub-code).
class SessionWatch : public sigslot::has_slots<> {
 public:
  void attach() {
    if (attached_ || !CJabber::isJabberInitialised()) return;
    CJabber* session = CJabber::getInstance();
    session->SignalLoggedOut.connect(this, &SessionWatch::onLoggedOut);
    session->SignalTaskTimedOut.connect(this, &SessionWatch::onTimedOut);
    attached_ = true;
  }
  // A close before the join is the lobby's own affair.
  void forget() {
    closed_ = false;
    unanswered_.clear();
  }
  bool closed() const { return closed_; }
  std::string what() const {
    std::string text = "the session closed (engine error " + std::to_string(error_) + ", sub-code " +
                       std::to_string(subCode_) + ")";
    if (unanswered_.empty()) return text;
    text += " after a request went unanswered:";
    for (const std::string& task : unanswered_) text += " " + task;
    return text;
  }

 private:
  void onLoggedOut(const int& error, const int& subCode, const bool&) {
    closed_ = true;
    error_ = error;
    subCode_ = subCode;
  }
  // The task's class as its type name gives it.
  void onTimedOut(std::string task) {
    int status = 0;
    char* readable = abi::__cxa_demangle(task.c_str(), nullptr, nullptr, &status);
    unanswered_.push_back(status == 0 && readable ? readable : task);
    std::free(readable);
  }

  bool attached_ = false;
  bool closed_ = false;
  int error_ = 0;
  int subCode_ = 0;
  std::vector<std::string> unanswered_;
};

// The trick log: replaced whole, never left half-written; a path that is no
// file of ours (a device, a pipe) is written in place. Empty, or why not.
std::string writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    int error = 0;
    for (size_t done = 0; done < text.size() && error == 0;) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n >= 0) done += static_cast<size_t>(n);
      else if (errno != EINTR) error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? "" : "cannot write " + path + ": " + std::strerror(error);
  }
  if (plat::FileUtils::getInstance()->writeFileAtomically(path, text, 0644)) return "";
  const std::string why = writeFailureText();
  return why.empty() ? "cannot write " + path : why;
}

class GameRun {
 public:
  GameRun(const CommandLine& line, AppController& game)
      : line_(line),
        game_(game),
        writable_(plat::FileUtils::getInstance()->getWritablePath()),
        online_(line.play == "online"),
        driver_(writable_ + "snapshots/", online_) {
    readMoments(line.snapshotAt, &moments_);
    if (online_ && line.dropAtTrick > 0) log_.expectDrop();
    logPath_ = line.trickLogPath.empty() ? writable_ + "trick-log.txt" : line.trickLogPath;
    limitMs_ = limitMsOf(line);
  }

  int run() {
    GamePlayLayer::setAppliedEventWatcher([this](GamePlayLayer& layer, const GameAnimation& event) {
      // The deal as dealt: a picture still due when the first card is about
      // to land is taken now, before any card shows on the table.
      const GameAnimationEvent code = event.getEvent();
      if (code == ANIMATE_PILE_UPDATE || code == ANIMATE_TURN_MISSED || code == ANIMATE_CARD_THROWN_SUCCESS)
        driver_.drawNow("deal");
      log_.onEvent(layer, event);
    });
    int status = online_ ? playOnline() : play();
    GamePlayLayer::setAppliedEventWatcher(nullptr);
    // The run ends once its pictures are written.
    if (!driver_.finishSnapshots() && status == 0) status = fail(snapshotFault());
    if (const std::string why = writeLines(logPath_, log_.lines()); !why.empty()) {
      std::printf("  trick log       : NOT written (%s)\n", why.c_str());
      if (status == 0) std::printf("  FAILED          : the trick log: %s\n", why.c_str());
      return 1;
    }
    std::printf("  trick log       : %s (%d trick(s), %d laad(s))\n", logPath_.c_str(), log_.tricks(), log_.laads());
    return status;
  }

 private:
  enum Phase { kStarting, kPlaying, kResult, kToChoice, kLeaving };

  int fail(const std::string& why) {
    std::printf("  FAILED          : %s (%s time %.1f s)\n", why.c_str(), online_ ? "wall" : "game",
                driver_.elapsedMs() / 1000.0);
    driver_.snapshot("failure");
    driver_.finishSnapshots();
    const std::vector<std::string>& lines = log_.lines();
    const size_t from = lines.size() > kLastLines ? lines.size() - kLastLines : 0;
    std::printf("  last trick lines:\n");
    for (size_t i = from; i < lines.size(); ++i) std::printf("    %s\n", lines[i].c_str());
    printLastLogLines();
    return 1;
  }

  // The log's last lines, less those every run writes, good ones too (said
  // apart with their reason): those would stand last and lead a reader away
  // from the lines of the failure.
  static void printLastLogLines() {
    std::vector<std::string> shown;
    std::vector<int> leftOut(std::size(kEveryRunLines), 0);
    for (const std::string& line : linesOf(zorva::Log::getInstance()->getLogFileName())) {
      size_t i = 0;
      while (i < std::size(kEveryRunLines) && line.find(kEveryRunLines[i].text) == std::string::npos) ++i;
      if (i < std::size(kEveryRunLines)) {
        ++leftOut[i];
        continue;
      }
      shown.push_back(line);
      if (shown.size() > kLastLines) shown.erase(shown.begin());
    }
    std::printf("  last log lines:\n");
    for (const std::string& line : shown) std::printf("    %s\n", line.c_str());
    for (size_t i = 0; i < std::size(kEveryRunLines); ++i)
      if (leftOut[i] > 0)
        std::printf("  left out        : %d line(s) \"%s\", which every run writes (%s)\n", leftOut[i],
                    kEveryRunLines[i].text, kEveryRunLines[i].why);
  }

  int play() {
    Phase phase = kStarting;
    int64_t resultAt = 0;
    int64_t leavingAt = 0;
    plat::Director* director = plat::Director::getInstance();
    while (true) {
      if (director->isEnded()) {
        if (phase != kLeaving) return fail("the app ended by itself");
        break;
      }
      if (const std::string fault = frameFault(); !fault.empty()) return fail(fault);
      driver_.frame();
      if (!log_.accountingFaults().empty()) return fail("cards not accounted for " + log_.accountingFaults().front());
      if (!driver_.drawDue()) return fail(snapshotFault());

      switch (phase) {
        case kStarting:
          if (screenOf<GameScene>()) {
            const std::string refusal = game_.savedTableRefusal();
            if (sawChoice_) {
              std::printf("  table           : dealt\n");
            } else if (!refusal.empty()) {
              // A save that could not be resumed: a fresh game was dealt in its place.
              std::printf("  table           : saved table refused: %s; a fresh game is dealt\n", refusal.c_str());
              log_.note("saved table refused: " + refusal);
            } else {
              std::printf("  table           : resumed from the saved table\n");
              resumedAfter_ = log_.expectResume(linesOf(logPath_)) ? log_.tricks() : 0;
              resumedLaads_ = log_.laads();
              if (resumedAfter_ > 0)
                std::printf("  trick log       : goes on after trick %d in %s\n", resumedAfter_, logPath_.c_str());
              resumed_ = true;
            }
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
          watchMoments();
          if (std::exchange(trickJustEnded_, false) && line_.backgroundAtTrick == log_.tricks()) {
            std::printf("  background      : after trick %d; the app is sent to the background\n", log_.tricks());
            log_.sentToBackground();
            game_.enterBackground();
            return 0;
          }
          if (findShown<ResultScene>()) {
            resultAt = driver_.nowMs();
            phase = kResult;
          }
          break;
        case kResult: {
          const std::string step = leaveResultScreen(resultAt);
          if (step == kWaiting) break;
          if (!step.empty()) return fail(step);
          leavingAt = driver_.nowMs();
          phase = kToChoice;
          break;
        }
        case kToChoice:
          if (screenOf<ModeScene>() && !findShown<PopUpDialog>()) {
            if (driver_.nowMs() - leavingAt < kChoiceStillMs) break;
            std::printf("  choice screen   : back key\n");
            driver_.backKey();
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
    if (!log_.resultShown()) return fail("no final result was applied");
    if (log_.accountingChecks() < log_.tricks())
      return fail("the last trick's cards were never counted");
    std::printf("  cards           : 52 accounted for after each of %d trick(s)\n", log_.accountingChecks());
    std::printf("  exit            : the app ended through its own exit after %.1f s of game time\n",
                driver_.elapsedMs() / 1000.0);
    return 0;
  }

  // The moments of a game being played: deal, tricks and laads.
  void watchMoments() {
    // A resumed table deals nothing: the first part drew its deal.
    if (log_.takeHandDealt() && moments_.deal && !dealDrawn_ && !resumed_) {
      dealDrawn_ = true;
      driver_.snapshotAt(driver_.nowMs() + kDealSnapshotMs, "deal");
    }
    if (log_.takeTrickEnded()) {
      const int trick = log_.tricks();
      if (moments_.tricks.count(trick)) pendingTrickShot_ = trick;
      trickJustEnded_ = true;
    }
    // The trick's own sequence has run once its count was made.
    if (pendingTrickShot_ && log_.accountingChecks() >= log_.tricksSeen()) {
      driver_.snapshot("trick-" + std::to_string(pendingTrickShot_));
      pendingTrickShot_ = 0;
    }
    if (log_.takeLaad() && moments_.laads.count(log_.laads()))
      driver_.snapshotAt(driver_.nowMs() + kLaadSnapshotMs, "laad-" + std::to_string(log_.laads()));
  }

  // Failures either run watches for every frame.
  std::string frameFault() {
    // A folder that cannot be written stops the run at once: a game played
    // on would lose what it keeps there.
    if (const std::string why = writeFailureText(); !why.empty()) return why;
    if (driver_.elapsedMs() > limitMs_) return "time limit of " + std::to_string(limitMs_ / 1000) + " s";
    if (findShown<NotifierErrorPopUp>()) return "an error notice is on the screen";
    return unreachedMoment();
  }

  // A moment the options ask for that the game can no longer bring: it has
  // ended before it, or the time left cannot hold the tricks still to come.
  std::string unreachedMoment() {
    // A resumed game goes on after the tricks of its first part: a moment
    // among those has passed for good.
    if (resumedAfter_ > 0) {
      const std::string after = " has passed: the resumed game goes on after trick " + std::to_string(resumedAfter_);
      if (line_.backgroundAtTrick > 0 && line_.backgroundAtTrick <= resumedAfter_)
        return "--background-at trick:" + std::to_string(line_.backgroundAtTrick) + after;
      if (line_.snapshotAtGiven && !moments_.tricks.empty() && *moments_.tricks.begin() <= resumedAfter_)
        return "--snapshot-at trick:" + std::to_string(*moments_.tricks.begin()) + after;
      if (line_.snapshotAtGiven && !moments_.laads.empty() && *moments_.laads.begin() <= resumedLaads_)
        return "--snapshot-at laad:" + std::to_string(*moments_.laads.begin()) + " has passed: the resumed game goes on after laad " +
               std::to_string(resumedLaads_);
    }
    const int done = log_.tricks();
    const int most = done + mostTricksWithin(limitMs_ - driver_.elapsedMs());
    const bool over = log_.resultShown();
    auto missed = [&](const std::string& what, int trick) -> std::string {
      if (over)
        return "the game ended after " + std::to_string(done) + " trick(s), before " + what;
      if (trick > most)
        return what + " cannot be reached: at most " + std::to_string(most) + " trick(s) fit in the time left";
      return "";
    };
    if (line_.backgroundAtTrick > done)
      if (std::string why = missed("--background-at trick:" + std::to_string(line_.backgroundAtTrick), line_.backgroundAtTrick); !why.empty())
        return why;
    if (line_.dropAtTrick > done && log_.lostAtTrick() == 0)
      if (std::string why = missed("--drop-at trick:" + std::to_string(line_.dropAtTrick), line_.dropAtTrick); !why.empty())
        return why;
    // A drop's gap can skip tricks the screen never paced: then the moments
    // wait for the game's end.
    if (!line_.snapshotAtGiven || (line_.dropAtTrick > 0 && !over)) return "";
    for (int trick : moments_.tricks)
      if (trick > done)
        if (std::string why = missed("--snapshot-at trick:" + std::to_string(trick), trick); !why.empty()) return why;
    // Every laad ends a trick: no more laads can come than tricks.
    for (int laad : moments_.laads) {
      if (laad <= log_.laads()) continue;
      if (over)
        return "the game ended after " + std::to_string(log_.laads()) + " laad(s), before --snapshot-at laad:" +
               std::to_string(laad);
      if (log_.laads() + (most - done) < laad)
        return "--snapshot-at laad:" + std::to_string(laad) + " cannot be reached: at most " +
               std::to_string(log_.laads() + most - done) + " laad(s) fit in the time left";
    }
    return "";
  }

  static std::string snapshotFault() {
    const std::string why = writeFailureText();
    return why.empty() ? "a snapshot could not be drawn" : why;
  }

  // The result screen once its entry has run: its snapshot, then the back
  // key. Empty when the key went, kWaiting before, else what failed.
  static constexpr const char* kWaiting = "waiting";
  std::string leaveResultScreen(int64_t shownAt) {
    if (!findShown<ResultScene>()) return "the result screen went before the back key";
    if (driver_.nowMs() - shownAt < kResultSnapshotMs) return kWaiting;
    if (moments_.result && !driver_.snapshot("result")) return snapshotFault();
    // What it shows, in the order it is drawn: headings, names, money, notes.
    std::string shown;
    for (plat::Node* n : plat::screen::findAll(findShown<ResultScene>(), [](plat::Node* n) {
           auto* label = dynamic_cast<plat::Label*>(n);
           return label && isShown(label) && !label->getString().empty();
         }))
      shown += (shown.empty() ? "" : " | ") + static_cast<plat::Label*>(n)->getString();
    std::printf("  result screen   : %s\n", shown.c_str());
    std::printf("  result screen   : shown; back key\n");
    driver_.backKey();
    return "";
  }

  int playOnline();
  // The online run's first screens, as a new guest meets them: the terms,
  // "Play Online", "Guest Login", then the guest profile (the name typed
  // into its box, an avatar tapped, "LOGIN"). kWaiting while it goes on,
  // else what failed.
  std::string signInAsNewGuest();
  // With --drop-at: the lost connection and the rejoin. Empty while all is
  // well, kWaiting while the table is not back yet, else what failed.
  std::string followDrop(bool signedIn);
  // The autoplayer's move: tap a card, then pile 1; false when there is none.
  bool playMyTurn(GamePlayLayer& layer);

  const CommandLine& line_;
  AppController& game_;
  std::string writable_;
  bool online_ = false;
  Driver driver_;
  TrickLog log_;
  Moments moments_;
  std::string logPath_;
  int64_t limitMs_ = 0;
  bool sawChoice_ = false;
  bool termsAccepted_ = false;
  bool termsReported_ = false;
  bool dealDrawn_ = false;
  // The table came from its save; the trick log went on after this trick
  // (0: it did not).
  bool resumed_ = false;
  int resumedAfter_ = 0;
  int resumedLaads_ = 0;
  int pendingTrickShot_ = 0;
  bool trickJustEnded_ = false;
  int drags_ = 0;
  int64_t lostAt_ = -1;
  int64_t profileShownAt_ = -1;
  bool signedInAsGuest_ = false;
  bool cardReported_ = false;
  // Turn events applied, and when the last one was.
  int turnsShown_ = 0;
  int64_t turnShownAt_ = 0;
  SessionWatch session_;
};

// The turn shown is the local player's.
bool isMyTurn(GamePlayLayer& layer) {
  MainView* view = layer.getGameViewController();
  const TurnReceivedInfo* turn = view ? view->getTurnInfo() : nullptr;
  const Player* mine = view ? view->getMyPlayer() : nullptr;
  return turn && mine && turn->getTurn() && turn->getPlayerId() == mine->getPlayerId();
}

// Where a touch on the card lands on it: a point of its own outline (as its
// touch listener tests it, in the layer's space) that no card drawn above it
// holds, since the topmost card takes a touch. The point nearest the middle
// of that visible part, in world space; none when the card is hidden.
std::optional<plat::Vec2> gripOf(GamePlayLayer& layer, CardSprite* card) {
  auto hits = [](const CardSprite* sprite, const plat::Vec2& point) { return sprite->isHitAt(point); };
  const std::vector<plat::Node*>& drawn = layer.getChildren();
  const auto at = std::find(drawn.begin(), drawn.end(), card);
  if (at == drawn.end()) return std::nullopt;
  std::vector<const CardSprite*> above;
  for (auto it = at + 1; it != drawn.end(); ++it)
    if (const auto* other = dynamic_cast<const CardSprite*>(*it); other && other->isVisible()) above.push_back(other);
  const plat::Rect box = card->getBoundingBox();
  std::vector<plat::Vec2> visible;
  constexpr float kStep = 2.0f;
  for (float y = box.getMinY() + kStep; y < box.getMaxY(); y += kStep) {
    for (float x = box.getMinX() + kStep; x < box.getMaxX(); x += kStep) {
      const plat::Vec2 point(x, y);
      if (!hits(card, point)) continue;
      if (std::none_of(above.begin(), above.end(), [&](const CardSprite* o) { return hits(o, point); }))
        visible.push_back(point);
    }
  }
  if (visible.empty()) return std::nullopt;
  plat::Vec2 middle;
  for (const plat::Vec2& p : visible) middle = middle + p;
  middle = middle * (1.0f / static_cast<float>(visible.size()));
  const plat::Vec2* nearest = &visible.front();
  for (const plat::Vec2& p : visible)
    if (p.distance(middle) < nearest->distance(middle)) nearest = &p;
  return layer.convertToWorldSpace(*nearest);
}

bool GameRun::playMyTurn(GamePlayLayer& layer) {
  MainView* view = layer.getGameViewController();
  if (!view) return false;
  std::vector<Card> trick;
  if (const std::vector<PileModel>* piles = view->getPiles())
    for (const PileModel& pile : *piles)
      if (pile.getTag() == GamePlayLayer::kThrowPileTag) trick = pile.cards();
  std::vector<CardSprite*> sprites;
  std::vector<Card> hand;
  for (CardSprite* sprite : layer.getVectorOfCardSprite()) {
    const Card* card = sprite ? sprite->getCard() : nullptr;
    if (!card) continue;
    sprites.push_back(sprite);
    hand.push_back(*card);
  }
  const int index = chooseCard(hand, trick, log_.myCardsTakenBack());
  CardSprite* chosen = index >= 0 ? sprites[static_cast<size_t>(index)] : nullptr;
  const Card* chosenCard = index >= 0 ? &hand[static_cast<size_t>(index)] : nullptr;
  PileSprite* pile = layer.getPileSprite(GamePlayLayer::kThrowPileTag);
  if (!chosen || !pile) return false;
  const std::string name = cardName(chosenCard->getsuit(), chosenCard->getvalue());
  // Dragged onto the trick pile, above the hand, from a point where the
  // card shows.
  const std::optional<plat::Vec2> grip = gripOf(layer, chosen);
  if (!grip) {
    std::printf("  my turn         : %s shows nowhere on the screen\n", name.c_str());
    return false;
  }
  const plat::Rect to = boxOnScreen(pile);
  std::printf("  my turn         : %s, dragged from (%.0f, %.0f) to pile 1, %.1f s into the turn\n", name.c_str(),
              grip->x, grip->y, (driver_.nowMs() - turnShownAt_) / 1000.0);
  driver_.drag(*grip, plat::Vec2(to.getMidX(), to.getMidY()));
  ++drags_;
  return true;
}

std::string GameRun::signInAsNewGuest() {
  if (findShown<PopUpDialog>()) {
    driver_.tapLabelWhenStill("I Accept");
    return kWaiting;
  }
  // The choice derives from the sign-in screen: it is asked first.
  // "Play Online" pulses forever once it has slid in.
  if (screenOf<ModeScene>()) {
    driver_.tapLabelAfter("Play Online", kChoiceStillMs);
    return kWaiting;
  }
  if (screenOf<LoginScene>()) {
    driver_.tapLabelAfter("Guest Login", kChoiceStillMs);
    return kWaiting;
  }
  auto* profile = screenOf<GuestLoginScene>();
  if (!profile) {
    profileShownAt_ = -1;
    return kWaiting;
  }
  if (profileShownAt_ < 0) profileShownAt_ = driver_.nowMs();
  if (driver_.nowMs() - profileShownAt_ < kProfileStillMs) return kWaiting;
  plat::EditBox* field = profile->getNameField();
  if (!field) return "the guest profile has no name box";
  if (field->getText() != kGuestNickname) {
    // A tap on the box opens the keyboard; the name is typed and the
    // keyboard closed with its return key.
    driver_.tapNode(field);
    if (!field->isEditing()) return "a tap on the guest profile's name box opened no keyboard";
    field->typeOver(kGuestNickname);
    field->pressReturn();
    std::printf("  type            : \"%s\" into the guest profile's name box\n", kGuestNickname);
    return kWaiting;
  }
  const std::string avatar = "guest_avatar_" + std::to_string(kGuestAvatar) + ".png";
  if (profile->getSelectedPicture() != avatar) {
    plat::Node* cell = profile->getAvatarCell(kGuestAvatar);
    if (!cell || !isShown(cell)) return "the guest profile shows no avatar " + std::to_string(kGuestAvatar);
    driver_.tapNode(cell);
    std::printf("  tap             : avatar %d of the guest profile\n", kGuestAvatar);
    if (profile->getSelectedPicture() != avatar) return "a tap on avatar " + std::to_string(kGuestAvatar) + " did not select it";
    return kWaiting;
  }
  if (driver_.tapLabelWhenStill("LOGIN")) signedInAsGuest_ = true;
  return kWaiting;
}

int GameRun::playOnline() {
  enum Phase { kSigningIn, kLobby, kJoining, kPlaying, kResult, kToLobby, kSigningOut };
  Phase phase = kSigningIn;
  int64_t lobbyAt = -1;
  int64_t resultAt = 0;
  int64_t phaseAt = 0;
  int lastTurnSeen = 0;
  int64_t lastTryAt = 0;
  int64_t nextTryAt = 0;
  int missedShown = 0;
  int64_t lastTapAwayAt = -kRetryMs;
  while (true) {
    if (const std::string fault = frameFault(); !fault.empty()) return fail(fault);
    driver_.frame();
    if (!log_.accountingFaults().empty()) return fail("cards not accounted for " + log_.accountingFaults().front());
    // The deal as the player first sees it to play: not under the table
    // information, which the game start opens online.
    const bool covered = findShown<TableInfoPopUp>() != nullptr;
    if (!driver_.drawDue(covered ? "deal" : "")) return fail(snapshotFault());
    if (game_.wasCaseOfResync()) return fail("the table was built again (a refused throw or a lost table)");
    const bool signedIn = CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn();
    // From the join to the sign-out the game needs its session: an unanswered
    // request or a lost connection ends the run there.
    if (phase == kSigningIn || phase == kLobby) {
      session_.attach();
      session_.forget();
    }
    if (session_.closed() && phase > kLobby && phase != kSigningOut && line_.dropAtTrick == 0)
      return fail(session_.what());
    switch (phase) {
      case kSigningIn:
        if (screenOf<MainScene>()) {
          std::printf("  sign-in         : %s\n", signedInAsGuest_ ? "as a new guest, through the screens"
                                                                 : "with the keys an earlier launch stored");
          phase = kLobby;
          lobbyAt = driver_.nowMs();
          break;
        }
        if (const std::string step = signInAsNewGuest(); step != kWaiting) return fail(step);
        break;
      case kLobby: {
        // The server seats the guest under the card the client published,
        // so the join waits for the card's answer.
        const CFriend* mine = game_.getMineInfo();
        const bool cardStored = !signedInAsGuest_ || (mine && mine->GetFriendName() == kGuestNickname);
        if (!cardStored) {
          if (driver_.nowMs() - lobbyAt > kCardLimitMs) return fail("the guest's card was not stored");
          break;
        }
        if (!cardReported_) {
          cardReported_ = true;
          if (signedInAsGuest_) std::printf("  card            : \"%s\" stored at the server\n", kGuestNickname);
        }
        if (screenOf<MainScene>() && signedIn && driver_.tapNamedAfter("classic", kChoiceStillMs)) {
          phase = kJoining;
          phaseAt = driver_.nowMs();
        }
        break;
      }
      case kJoining:
        if (screenOf<GameScene>()) {
          std::printf("  table           : joined\n");
          phase = kPlaying;
        } else if (driver_.nowMs() - phaseAt > kLeaveLimitMs * 4) {
          return fail("the join was not answered");
        }
        break;
      case kPlaying: {
        watchMoments();
        if (const std::string drop = followDrop(signedIn); drop == kWaiting) {
          break;
        } else if (!drop.empty()) {
          return fail(drop);
        }
        auto* scene = screenOf<GameScene>();
        GamePlayLayer* layer = scene ? scene->getGamePlayLayer() : nullptr;
        if (!layer) return fail("the table screen went during the game");
        // Once per turn, again when a try took no card, never while the hand
        // is still dealt (nor in the frame that dealt it).
        if (log_.handWasDealt()) nextTryAt = std::max(nextTryAt, driver_.nowMs() + kDealSnapshotMs);
        if (log_.turns() != turnsShown_) {
          turnsShown_ = log_.turns();
          turnShownAt_ = driver_.nowMs();
        }
        if (log_.myMissedTurns() != missedShown) {
          missedShown = log_.myMissedTurns();
          std::printf("  missed turn     : the server played for me at its time-out (%.1f s into the turn)\n",
                      (driver_.nowMs() - turnShownAt_) / 1000.0);
        }
        // The table information opens a frame after the game start, so it
        // can outlast the turn that would have closed it: a player taps it
        // away (outside its box) to play.
        // The deal's picture waits for it to go too.
        if (covered && (isMyTurn(*layer) || driver_.isDue("deal")) && driver_.nowMs() - lastTapAwayAt >= kRetryMs) {
          lastTapAwayAt = driver_.nowMs();
          std::printf("  tap             : outside the table information, which covers %s\n",
                      driver_.isDue("deal") ? "the deal" : "my turn");
          driver_.tap(plat::Vec2(plat::Director::getInstance()->getVisibleSize().width / 2, 2));
          break;
        }
        const bool newTurn = log_.turns() != lastTurnSeen;
        if (!covered && !driver_.isDue("deal") && isMyTurn(*layer) && layer->mayThrowNow() &&
            !layer->getVectorOfCardSprite().empty() && driver_.nowMs() >= nextTryAt &&
            (newTurn || driver_.nowMs() - lastTryAt > kRetryMs)) {
          lastTurnSeen = log_.turns();
          lastTryAt = driver_.nowMs();
          playMyTurn(*layer);
        }
        if (findShown<ResultScene>()) {
          resultAt = driver_.nowMs();
          phase = kResult;
        }
        break;
      }
      case kResult: {
        const std::string step = leaveResultScreen(resultAt);
        if (step == kWaiting) break;
        if (!step.empty()) return fail(step);
        phaseAt = driver_.nowMs();
        phase = kToLobby;
        break;
      }
      case kToLobby:
        if (screenOf<MainScene>()) {
          std::printf("  lobby           : back; signing out\n");
          if (TaskManager* manager = TaskManager::getInstance()) manager->DoLogoutMainApp(true);
          phaseAt = driver_.nowMs();
          phase = kSigningOut;
        } else if (driver_.nowMs() - phaseAt > kLeaveLimitMs) {
          return fail("the back key on the result screen did not reach the lobby");
        }
        break;
      case kSigningOut:
        if (!signedIn) {
          if (!log_.resultShown()) return fail("no final result was applied");
          if (line_.dropAtTrick > 0) {
            if (log_.lostAtTrick() == 0)
              return fail("the connection was not lost at trick " + std::to_string(line_.dropAtTrick));
            if (!log_.rejoinCounted()) return fail("the rejoined table's cards were never counted");
            std::printf("  gap             : connection lost at trick %d, rejoined at trick %d, %d trick(s) unseen\n",
                        log_.lostAtTrick(), log_.rejoinedAtTrick(), log_.unseenTricks());
            std::printf("  cards           : 52 accounted for at the rejoin and after each of %d trick(s) seen\n",
                        log_.accountingChecks());
          } else {
            std::printf("  cards           : 52 accounted for after each of %d trick(s)\n", log_.accountingChecks());
          }
          // Said as it was: a drag that took no card leaves the turn to the server's time-out.
          std::printf("  my cards        : %d thrown by drags (%d drag(s) made), %d played by the server at a time-out\n",
                      log_.myThrows(), drags_, log_.myMissedTurns());
          std::printf("  signed out      : after %.1f s\n", driver_.elapsedMs() / 1000.0);
          return 0;
        }
        if (driver_.nowMs() - phaseAt > kLeaveLimitMs) return fail("the sign-out was not answered");
        break;
    }
  }
}

std::string GameRun::followDrop(bool signedIn) {
  if (line_.dropAtTrick <= 0) return "";
  // The hub pauses the table when its session closes, until the rejoin
  // builds it again: a reconnect quicker than a frame still shows.
  auto* scene = screenOf<GameScene>();
  const bool paused = scene && scene->getGamePlayLayer() && scene->getGamePlayLayer()->isPaused();
  if ((!signedIn || paused || session_.closed()) && lostAt_ < 0 && log_.lostAtTrick() == 0) {
    lostAt_ = driver_.nowMs();
    log_.connectionLost();
    std::printf("  connection      : lost at trick %d; waiting for the rejoin\n", log_.lostAtTrick());
  }
  if (log_.takeRejoined()) {
    std::printf("  rejoined        : at trick %d, %.1f s after the loss\n", log_.rejoinedAtTrick(),
                lostAt_ < 0 ? 0.0 : (driver_.nowMs() - lostAt_) / 1000.0);
    driver_.snapshotAt(driver_.nowMs() + kDealSnapshotMs, "rejoin");
  }
  if (!log_.awaitingRejoin()) return "";
  // The hub gives the table up when the check finds none or the rejoin is refused.
  if (screenOf<MainScene>()) return "the rejoin did not happen: the app went back to the lobby";
  if (driver_.nowMs() - lostAt_ > kRejoinLimitMs)
    return "no rejoin within " + std::to_string(kRejoinLimitMs / 1000) + " s of the lost connection";
  return kWaiting;
}

}  // namespace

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

int64_t limitMsOf(const CommandLine& commandLine) {
  const int seconds = commandLine.limitSeconds > 0            ? commandLine.limitSeconds
                      : commandLine.play == "online" ? kOnlineLimitSeconds
                                                              : kOfflineLimitSeconds;
  return static_cast<int64_t>(seconds) * 1000;
}

int mostTricksWithin(int64_t ms) {
  const int64_t pauseMs = static_cast<int64_t>(GamePlayLayer::kShortestTrickEndSec * 1000.0f + 0.5f);
  // One trick end may come at once, each further one a pause later.
  return ms < 0 ? 0 : static_cast<int>(std::min<int64_t>(ms / pauseMs + 1, 1 << 30));
}

std::string writeFailureText() {
  const auto failure = plat::FileUtils::getInstance()->firstWriteFailure();
  if (!failure) return "";
  return "cannot write " + failure->path + ": " + std::strerror(failure->error);
}

int runPlay(const CommandLine& commandLine, AppController& game) {
  return GameRun(commandLine, game).run();
}

}  // namespace host
