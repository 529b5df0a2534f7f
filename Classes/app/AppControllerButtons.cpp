// The lobby's play buttons: the hub's button members, each handed to its
// play buttons.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/PlayButtons.h"
#include "Classes/lobby/MainScene.h"
#include "platform/MainThread.h"

// Passes the stages of the lobby's play buttons to the PlayButtons object behind m_playButtons:
// the order list arrives, pictures are fetched, then unpacked, and the getters read the result.
// The picture events carry a type and an address, so an answer can be matched to its request.
// Rebuilding the visible row is separate and goes to the lobby screen.
void AppController::onButtonOrderSuccess(std::unique_ptr<ButtonOrderList> buttons) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Ownership of the list moves to the play buttons; the hub's pointer is empty afterwards.
  m_playButtons->take(std::move(buttons));
}

void AppController::onButtonPicturesFetched(const std::string& type, const std::string& address,
                                            const zorva::OResponse& response) {
                                              TIVOKA_MAIN_THREAD_ONLY();
                                              m_playButtons->fetched(type, address, response);
                                            }

// Called for failure as well as success: ok is passed on untested, so the play buttons decide what
// a failed unpack means.
void AppController::onButtonPicturesUnpacked(const std::string& type, const std::string& address, bool ok,
                                             const std::string& folder) {
                                               TIVOKA_MAIN_THREAD_ONLY();
                                               m_playButtons->unpacked(type, address, ok, folder);
                                             }

std::vector<ButtonOrderStruct*> AppController::getButtonOrder() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_playButtons->shown();
}

std::vector<const ButtonOrderStruct*> AppController::shownButtonOrder() {
  TIVOKA_MAIN_THREAD_ONLY();
  // A vector of plain pointers does not convert to one of const pointers, so a new vector is built
  // from the range. Three buttons give three pointers to the same objects, in the same order; none
  // gives an empty vector.
  std::vector<ButtonOrderStruct*> shown = m_playButtons->shown();
  return std::vector<const ButtonOrderStruct*>(shown.begin(), shown.end());
}

bool AppController::isUnZipCompleted() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_playButtons->unpackedAll();
}

std::string AppController::getImagePathForKey(const std::string& type) {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_playButtons->folderFor(type);
}

void AppController::updateButtonsOfGameScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Does nothing when no lobby screen is returned.
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->createButtonScrollView();
}

PlayButtons& AppController::playButtons() {
  TIVOKA_MAIN_THREAD_ONLY();
  return *m_playButtons;
}
