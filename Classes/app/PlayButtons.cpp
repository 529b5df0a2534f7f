// The lobby's play buttons: the server's order, its pictures, the built-in
// buttons.
//
// Why-note: the picture-folder map is the count of unpacked archives: the
// pending buttons are promoted once it holds as many entries as there are
// pending buttons. A push appends to the pending list, so a second push
// naming the same types is never promoted; an entry a look-up made counts
// too.
#include "Classes/app/PlayButtons.h"

#include <memory>
#include <utility>
#include <vector>

#include "Classes/app/HubInternal.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr uint32_t kButtonPicturesTtlSec = 2592000;  // 30 days
constexpr const char* kNoUrl = "No Url";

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

void PlayButtons::take(std::unique_ptr<ButtonOrderList> buttons) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!buttons) return;
  for (const ButtonOrderStruct& received : *buttons)
    pending.push_back(std::make_unique<ButtonOrderStruct>(received));
  buttons.reset();

  for (const auto& button : pending) {
    const std::string type = button->type;
    const std::string address = archiveAddress(*button);
    auto* request = new zorva::ORequest(
        address,
        [self = handle(), type, address](zorva::OResponse* response) {
          if (std::shared_ptr<PlayButtons> live = self.lock())
            live->fetched(type, address, *response);
        },
        "", false, kButtonPicturesTtlSec, true);
    zorva::WebManager::getInstance()->getWebPage(request);
  }
}

void PlayButtons::fetched(const std::string& type, const std::string& address, const zorva::OResponse& response) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (response.isError || !response.data || response.data->empty()) {
    hub::logDebug(kTag, "button pictures not fetched for %s", type.c_str());
    return;
  }
  const std::string archive = zorva::WebManager::getInstance()->getCompleteFileName(address, "");
  if (archive.empty()) {
    hub::logDebug(kTag, "button pictures not in the cache for %s", type.c_str());
    return;
  }
  zorva::DeviceHelper* device = zorva::DeviceHelper::getInstance();
  device->unCompressZipedFile(archive, [self = handle(), type, address](bool ok, std::string folder) {
    if (std::shared_ptr<PlayButtons> live = self.lock())
      live->unpacked(type, address, ok, folder);
  });
}

void PlayButtons::unpacked(const std::string& type, const std::string& address, bool ok, const std::string& folder) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!ok || folder.empty()) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                        "button pictures of %s do not unpack: removed from the cache", type.c_str());
    zorva::WebManager::getInstance()->deleteFileWithUrl(address, "");
    return;
  }
  m_imagePathForKey[type] = pictureFolder(folder);
  if (m_imagePathForKey.size() != pending.size()) return;
  m_buttonOrder = std::move(pending);
  pending.clear();
  host_.updateButtonsOfGameScene();
}

std::vector<ButtonOrderStruct*> PlayButtons::shown() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_buttonOrder.empty()) {
    m_buttonOrder.push_back(defaultButton("private", "3"));
    m_buttonOrder.push_back(defaultButton("classic", "1"));
    m_buttonOrder.push_back(defaultButton("pro", "2"));
  }
  std::vector<ButtonOrderStruct*> buttons;
  for (const auto& button : m_buttonOrder) buttons.push_back(button.get());
  return buttons;
}
