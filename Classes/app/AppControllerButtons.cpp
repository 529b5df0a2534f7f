// The lobby's play buttons: the server's order with downloaded picture
// archives, shown once every pending button's pictures are unpacked, and
// the built-in buttons until then.
//
// Why-notes:
// - A button's type becomes a map key and names its pictures, so only a
//   plain name is used so: a button of any other type is never fetched and
//   shows the built-in pictures.
// - A new push replaces the pending button of the same type, and promotion
//   waits until every pending button's own archive is unpacked (entries of
//   earlier archives or look-ups do not count), so a repeated push can
//   neither hold the lobby on old buttons nor promote it early.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/lobby/MainScene.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/web/JoinSplittedFile.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebManager.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr uint32_t kButtonPicturesTtlSec = 2592000;  // 30 days
constexpr const char* kNoUrl = "No Url";

bool isPlainType(const std::string& type) { return zorva::JoinSplittedFile::isPlainFileName(type); }

std::string archiveAddress(const ButtonOrderStruct& button) { return button.imageUrl + "?" + button.buttonHash; }

// The unpacker names a folder, or a picture inside one: the pictures'
// folder, always with its trailing "/".
std::string pictureFolder(const std::string& path) {
  if (path.find(".png") != std::string::npos) return path.substr(0, path.rfind('/') + 1);
  return path.back() == '/' ? path : path + "/";
}

std::unique_ptr<ButtonOrderStruct> defaultButton(const char* type, const char* index) {
  auto button = std::make_unique<ButtonOrderStruct>();
  button->type = type;
  button->index = index;
  button->imageUrl = kNoUrl;
  return button;
}

}  // namespace

void AppController::onButtonOrderSuccess(std::unique_ptr<ButtonOrderList> buttons) {
  if (!buttons) return;
  for (const ButtonOrderStruct& received : *buttons) {
    auto copy = std::make_unique<ButtonOrderStruct>(received);
    auto sameType = std::find_if(m_pendingButtonOrder.begin(), m_pendingButtonOrder.end(),
                                 [&received](const auto& pending) { return pending->type == received.type; });
    if (sameType != m_pendingButtonOrder.end()) {
      *sameType = std::move(copy);
    } else {
      m_pendingButtonOrder.push_back(std::move(copy));
    }
  }
  buttons.reset();

  for (const auto& button : m_pendingButtonOrder) {
    if (!isPlainType(button->type)) {
      hub::logDebug(kTag, "button type is no plain name: built-in pictures");
      continue;
    }
    const std::string type = button->type;
    const std::string address = archiveAddress(*button);
    auto* request = new zorva::ORequest(
        address,
        [type, address](zorva::OResponse* response) {
          if (AppController* hub = AppController::getInstance()) hub->onButtonPicturesFetched(type, address, *response);
        },
        "", false, kButtonPicturesTtlSec, true);
    zorva::WebManager::getInstance()->getWebPage(request);
  }
}

void AppController::onButtonPicturesFetched(const std::string& type, const std::string& address,
                                            const zorva::OResponse& response) {
  if (response.isError || !response.data || response.data->empty()) {
    hub::logDebug(kTag, "button pictures not fetched for %s", type.c_str());
    return;
  }
  const std::string archive = zorva::WebManager::getInstance()->getCompleteFileName(address, "");
  if (archive.empty()) {
    hub::logDebug(kTag, "button pictures not in the cache for %s", type.c_str());
    return;
  }
  zorva::DeviceHelper::getInstance()->unCompressZipedFile(archive, [type, address](bool ok, std::string folder) {
    if (AppController* hub = AppController::getInstance()) hub->onButtonPicturesUnpacked(type, address, ok, folder);
  });
}

void AppController::onButtonPicturesUnpacked(const std::string& type, const std::string& address, bool ok,
                                             const std::string& folder) {
  if (!ok || folder.empty()) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                        "button pictures of %s do not unpack: removed from the cache", type.c_str());
    zorva::WebManager::getInstance()->deleteFileWithUrl(address, "");
    return;
  }
  m_imagePathForKey[type] = pictureFolder(folder);
  m_unpackedButtonArchives[type] = address;

  // Promoted once every pending button's own archive is unpacked; buttons
  // whose type is no plain name wait for nothing.
  const bool allUnpacked =
      std::all_of(m_pendingButtonOrder.begin(), m_pendingButtonOrder.end(), [this](const auto& button) {
        if (!isPlainType(button->type)) return true;
        auto unpacked = m_unpackedButtonArchives.find(button->type);
        return unpacked != m_unpackedButtonArchives.end() && unpacked->second == archiveAddress(*button) &&
               m_imagePathForKey.count(button->type) > 0;
      });
  if (m_pendingButtonOrder.empty() || !allUnpacked) return;
  m_buttonOrder = std::move(m_pendingButtonOrder);
  m_pendingButtonOrder.clear();
  updateButtonsOfGameScene();
}

std::vector<ButtonOrderStruct*> AppController::getButtonOrder() {
  if (m_buttonOrder.empty()) {
    m_buttonOrder.push_back(defaultButton("private", "3"));
    m_buttonOrder.push_back(defaultButton("classic", "1"));
    m_buttonOrder.push_back(defaultButton("pro", "2"));
  }
  std::vector<ButtonOrderStruct*> buttons;
  for (const auto& button : m_buttonOrder) buttons.push_back(button.get());
  return buttons;
}

bool AppController::isUnZipCompleted() {
  if (!m_pendingButtonOrder.empty() || m_buttonOrder.empty()) return false;
  return std::all_of(m_buttonOrder.begin(), m_buttonOrder.end(), [this](const auto& button) {
    return !isPlainType(button->type) || m_imagePathForKey.count(button->type) > 0;
  });
}

std::string AppController::getImagePathForKey(const std::string& type) {
  auto found = m_imagePathForKey.find(type);
  return found != m_imagePathForKey.end() ? found->second : std::string();
}

void AppController::updateButtonsOfGameScene() {
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) lobby->createButtonScrollView();
}
