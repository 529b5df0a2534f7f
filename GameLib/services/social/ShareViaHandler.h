// The front over the system's sharing: the sharing plug-in "ShareVia" (the
// share sheet, WhatsApp, mail, Twitter, lists of applications). A picture is
// first copied to external storage through the device bridge, which may be
// refused. Share results go to every registered listener. One per process,
// main thread only: the bridge and the device bridge answer there.
//
// Why-notes:
// - The plug-in is loaded by the first share operation; a failed load is
//   tried again by the next one.
// - Results fan out over a copy of the listener list, so a listener may
//   remove itself (or another) while it is told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/plugin/ProtocolShare.h"

// A share failure: the plug-in's result codes 5 to 8 in that order; 3 also
// when the picture could not be copied to external storage.
enum ErrorCode : int { kShareError0 = 0, kShareError1 = 1, kShareError2 = 2, kShareError3 = 3 };

class ShareViaListener {
 public:
  virtual void onShareCancel() = 0;
  virtual void onShareClosed() = 0;
  virtual void onShareError(ErrorCode code, std::string message) = 0;

 protected:
  ~ShareViaListener() = default;
};

class ShareViaHandler : public plat::plugin::ShareResultListener {
 public:
  using PathCallback = std::function<void(bool success, const std::string& path)>;

  static constexpr const char* kPluginName = "ShareVia";
  static constexpr const char* kTag = "ShareViaHandler";
  static constexpr const char* kPermissionDenied = "PermissionDenied";
  // The plug-in's result codes.
  enum ResultCode { kShareCancel = 2, kShareClosed = 4, kShareFailFirst = 5, kShareFailLast = 8 };

  static ShareViaHandler* getInstance();
  // Deletes the instance, unloading the plug-in; the next getInstance makes
  // a new one.
  static void destruct();

  void initShare();
  void addListener(ShareViaListener* listener);
  void removeListener(ShareViaListener* listener);
  void signalOnShareCancel();
  void signalOnShareClosed();
  void signalOnShareError(ErrorCode code, const std::string& message);

  // Texts and a picture (a resource name; empty for none).
  void share(const std::string& text1, const std::string& text2, const std::string& pictureName);
  void shareWithShortMessage(const std::string& text1, const std::string& text2,
                             const std::string& text3, const std::string& pictureName);
  void shareWithApplicationList(const std::string& applications, const std::string& text2,
                                const std::string& text3, const std::string& pictureName);
  void shareWithApplicationList(const std::vector<std::string>& applications,
                                const std::string& text2, const std::string& text3,
                                const std::string& pictureName);
  void shareViaWhatsApp(const std::string& text);
  void shareViaMail(const std::string& text1, const std::string& text2, const std::string& text3);
  void shareViaTwitter(const std::string& text);
  void fillOnlyTextSharingApps(const std::vector<std::string>& applications);

  // A path other applications can read: empty at once for an empty name,
  // else the resource's full path copied to external storage.
  void getExternalStorageImagePath(const std::string& pictureName, PathCallback callback);

  void onShareResult(int code, const std::string& message) override;

 private:
  ShareViaHandler();
  ~ShareViaHandler() override;
  void debugLine(const char* text);
  void errorLine(const char* text);
  // The picture step, then `operation` with the texts and the path.
  void shareWithPicture(const char* operation, std::vector<std::string> texts,
                        const std::string& pictureName);
  void callPlugin(const char* operation, const std::vector<std::string>& texts);
  template <class Tell>
  void fanOut(Tell tell);

  plat::plugin::ProtocolShare* protocol = nullptr;
  std::vector<ShareViaListener*> m_listeners;
};
