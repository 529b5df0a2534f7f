// Helpers the hub's source files share; not for other code.
#pragma once

#include "Classes/ui/MadeScreens.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"

class GamePlayLayer;

namespace plat {
class Node;
class Scene;
}  // namespace plat

namespace hub {

using zorva::logDebug;
using zorva::logError;

// The table layer of the table screen on screen, or null.
GamePlayLayer* shownTableLayer();

// Makes the scene the running one (the switch happens at the next frame).
void runScene(plat::Scene* scene);
// Takes the node off its parent with clean-up; the object itself lives to
// the end of the frame, since one of its methods may be running.
void removeLater(plat::Node* node);
// Stops the current sound and all effects; with `turnSound` also the player-
// turn sound first.
void stopSounds(bool turnSound);
// The sound switches' first-run defaults.
void writeSoundDefaults();
void playButtonTapSound();
void stopTurnSound();

}  // namespace hub

#include <functional>
#include <memory>
#include <string>

class LoadingDialog;
class LobbyHub;
class UiHub;
namespace plat {
class Sequence;
}

namespace hub {

// The UI kit's hub the lobby's ports answer, which the kit screens a
// service makes are handed (none once the ports are gone).
std::weak_ptr<UiHub> kitOf(const std::weak_ptr<LobbyHub>& ports);

// The four ways of building the message dialog: the text alone; the text and
// a flag; the text and an action sequence (or none); the text and a "Leave"
// button that runs `leave`. The dialog is handed `kit`.
enum class DialogForm { kPlain, kFlag, kSequence, kLeave };
LoadingDialog* makeMessageDialog(std::weak_ptr<UiHub> kit, const std::string& text, DialogForm form, bool flag = false,
                                 plat::Sequence* sequence = nullptr, std::function<void()> leave = nullptr);
void setDialogMessage(LoadingDialog* dialog, const std::string& text);
void tagMessageDialog(LoadingDialog* dialog, int tag);
// The shared dialog of an admin message (tag 3211); `answered` learns
// whether the positive button was the one tapped.
void showAdminDialog(const std::string& title, const std::string& subText, const std::string& message,
                     const std::string& positive, const std::string& negative,
                     std::function<void(bool positive)> answered);

// The shared dialog (tag 3211) with a message, and with a title.
void showNotice(const std::string& message);
void showNotice(const std::string& title, const std::string& message);
// The self-closing error notice.
void showErrorNotice(const std::string& message);

}  // namespace hub
