/*
 * Sharing starts by loading the plug-in on demand and, for the kinds that take a picture, copying
 * the picture to external storage so that its path can be sent as the last parameter. The
 * remaining kinds send their texts straight away. Results enter through onShareResult, which turns
 * codes into listener calls; a failed picture copy is fed through the same entry, so listeners see
 * one stream of outcomes. The picture step may finish later, so it finds the front through
 * g_instance and not through a captured pointer.
 */
#include "GameLib/services/social/ShareViaHandler.h"

#include <algorithm>
#include <utility>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/social/CommaList.h"
#include "platform/FileUtils.h"

using plat::plugin::PluginManager;
using plat::plugin::ProtocolShare;

namespace {

ShareViaHandler* g_instance = nullptr;

}  // namespace

// Creating the front does not load the plug-in; initShare does that at the first share.
ShareViaHandler* ShareViaHandler::getInstance() {
  if (!g_instance) g_instance = new ShareViaHandler();
  return g_instance;
}

// Clearing the pointer is also what stops a picture step still under way, since its callback looks
// here for the front.
void ShareViaHandler::destruct() {
  delete g_instance;
  g_instance = nullptr;
}

ShareViaHandler::ShareViaHandler() = default;

ShareViaHandler::~ShareViaHandler() {
  if (protocol) {
    // Detached before the unload, so the plug-in is not left with a pointer to a front that is
    // going away.
    protocol->setResultListener(nullptr);
    PluginManager::getInstance()->unloadPlugin(kPluginName);
    protocol = nullptr;
  }
}

void ShareViaHandler::debugLine(const char* text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, std::string(text));
}

void ShareViaHandler::errorLine(const char* text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, std::string(text));
}

// Cheap to repeat, so every operation begins with it. A failed load leaves protocol null, and the
// next operation tries again.
void ShareViaHandler::initShare() {
  if (protocol) return;
  auto* loaded = dynamic_cast<ProtocolShare*>(PluginManager::getInstance()->loadPlugin(kPluginName));
  if (!loaded) return;
  protocol = loaded;
  protocol->setResultListener(this);
}

// Null and repeated listeners are ignored, so each is told once per event and a single
// removeListener is enough. The list holds bare pointers and deletes none: a listener must be
// removed before it is destroyed.
void ShareViaHandler::addListener(ShareViaListener* listener) {
  if (!listener) return;
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
  m_listeners.push_back(listener);
}

void ShareViaHandler::removeListener(ShareViaListener* listener) {
  if (!listener) return;
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it != m_listeners.end()) m_listeners.erase(it);
}

template <class Tell>
void ShareViaHandler::fanOut(Tell tell) {
  // A copy: a listener may remove itself, or another, while it is told; one
  // removed meanwhile is not told.
  const std::vector<ShareViaListener*> listeners = m_listeners;
  // If A removes B while being told, the copy still holds B but the list does not, so B is
  // skipped. Only the address is compared, so B may already be destroyed. A listener added
  // meanwhile waits for the next event.
  for (ShareViaListener* listener : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
      tell(*listener);
}

void ShareViaHandler::signalOnShareCancel() {
  fanOut([](ShareViaListener& listener) { listener.onShareCancel(); });
}

void ShareViaHandler::signalOnShareClosed() {
  fanOut([](ShareViaListener& listener) { listener.onShareClosed(); });
}

void ShareViaHandler::signalOnShareError(ErrorCode code, const std::string& message) {
  // Capturing message by reference is fine because fanOut finishes before this returns.
  fanOut([code, &message](ShareViaListener& listener) { listener.onShareError(code, message); });
}

void ShareViaHandler::callPlugin(const char* operation, const std::vector<std::string>& texts) {
  // Without the plug-in this does nothing and logs nothing; operations that want an error line
  // test protocol themselves.
  if (!protocol) return;
  std::vector<plat::plugin::Param> params(texts.begin(), texts.end());
  protocol->callFuncWithParam(operation, params);
}

void ShareViaHandler::getExternalStorageImagePath(const std::string& pictureName,
                                                  PathCallback callback) {
  // No picture is a success with an empty path, answered before this returns and without touching
  // storage.
  if (pictureName.empty()) {
    if (callback) callback(true, std::string());
    return;
  }
  const std::string fullPath = plat::FileUtils::getInstance()->fullPathForFilename(pictureName);
  zorva::DeviceHelper::getInstance()->saveAndGetImagePathInExternalStorage(
      fullPath, [callback](bool success, std::string path) {
        if (callback) callback(success, path);
      });
}

void ShareViaHandler::shareWithPicture(const char* operation, std::vector<std::string> texts,
                                       const std::string& pictureName) {
  // The operation name is captured as a bare pointer, so it must outlive the picture step; the
  // callers pass string literals. The texts are a copy, and mutable lets the path be appended to
  // it.
  getExternalStorageImagePath(pictureName, [operation, texts](bool success,
                                                              const std::string& path) mutable {
    // The front may have been destroyed meanwhile (tests); the instance is found again.
    ShareViaHandler* self = g_instance;
    if (!self) return;
    if (!success) {
      // Reported as if the plug-in had sent the failure itself, so listeners learn of it through
      // onShareError.
      self->onShareResult(kShareFailLast, kPermissionDenied);
      return;
    }
    // The path goes after the texts even when it is empty, so the number of parameters stays
    // fixed: three for "share", four for "shareWithShortMessage".
    texts.push_back(path);
    self->callPlugin(operation, texts);
  });
}

void ShareViaHandler::share(const std::string& text1, const std::string& text2,
                            const std::string& pictureName) {
  debugLine("share called");
  initShare();
  // Without the plug-in this one still takes the picture step and then shares nothing.
  shareWithPicture("share", {text1, text2}, pictureName);
}

void ShareViaHandler::shareWithShortMessage(const std::string& text1, const std::string& text2,
                                            const std::string& text3,
                                            const std::string& pictureName) {
  debugLine("shareWithShortMessage called");
  initShare();
  // Tested before the picture step, so no picture is copied for a share that cannot happen.
  if (!protocol) {
    errorLine(" Error in loading plugin");
    return;
  }
  shareWithPicture("shareWithShortMessage", {text1, text2, text3}, pictureName);
}

void ShareViaHandler::shareWithApplicationList(const std::string& applications,
                                               const std::string& text2, const std::string& text3,
                                               const std::string& pictureName) {
  debugLine("share called");
  initShare();
  if (!protocol) {
    errorLine(" Error in loading plugin");
    return;
  }
  shareWithPicture("shareWithApplicationList", {applications, text2, text3}, pictureName);
}

void ShareViaHandler::shareWithApplicationList(const std::vector<std::string>& applications,
                                               const std::string& text2, const std::string& text3,
                                               const std::string& pictureName) {
  // The list travels as one parameter: "a" and "b" are sent as "a,b".
  shareWithApplicationList(social::joinWithCommas(applications), text2, text3, pictureName);
}

void ShareViaHandler::shareViaWhatsApp(const std::string& text) {
  debugLine("shareViaWhatsApp called");
  initShare();
  if (!protocol) {
    errorLine(" Error in loading plugin");
    return;
  }
  // There is no picture here, so the call skips the storage step and goes out at once.
  callPlugin("shareViaWhatsApp", {text});
}

void ShareViaHandler::shareViaMail(const std::string& text1, const std::string& text2,
                                   const std::string& text3) {
  debugLine("shareViaMail called");
  initShare();
  if (!protocol) {
    errorLine(" Error in loading plugin");
    return;
  }
  callPlugin("shareViaMail", {text1, text2, text3});
}

void ShareViaHandler::shareViaTwitter(const std::string& text) {
  debugLine("shareViaTwitter called");
  initShare();
  if (!protocol) {
    errorLine("Error in loading plugin");
    return;
  }
  callPlugin("shareViaTwitter", {text});
}

void ShareViaHandler::fillOnlyTextSharingApps(const std::vector<std::string>& applications) {
  debugLine("fillOnlyTextSharingApps called");
  initShare();
  // Without the plug-in this passes silently, with no error line.
  callPlugin("fillOnlyTextSharingApps", {social::joinWithCommas(applications)});
}

void ShareViaHandler::onShareResult(int code, const std::string& message) {
  debugLine("onShareResult");
  switch (code) {
    case kShareCancel:
      signalOnShareCancel();
      break;
    case kShareClosed:
      signalOnShareClosed();
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      // The subtraction makes the failure codes count from zero: kShareFailFirst itself becomes
      // ErrorCode 0 and the code after it 1. The case numbers above, kShareFailFirst and the order
      // of ErrorCode must therefore change together.
      signalOnShareError(static_cast<ErrorCode>(code - kShareFailFirst), message);
      break;
    // Any other code leaves only the debug line; no listener is told.
    default:
      break;
  }
}
