// The bridge's share kind: the native half of a sharing plug-in. Requests go
// to the Java half by operation name; the Java half reports each result
// through the entry point at the bottom, which the Java side runs on the
// main thread.
#pragma once

#include <string>

#include "platform/jni/Java.h"
#include "platform/plugin/PluginBridge.h"

namespace plat {
namespace plugin {

class ShareResultListener {
 public:
  virtual ~ShareResultListener() = default;
  // Main thread. A message the plug-in left out is an empty text.
  virtual void onShareResult(int code, const std::string& message) = 0;
};

class ProtocolShare : public PluginProtocol {
 public:
  void setResultListener(ShareResultListener* listener) { listener_ = listener; }
  ShareResultListener* getResultListener() const { return listener_; }
  void onShareResult(int code, const std::string& message);

 private:
  ShareResultListener* listener_ = nullptr;
};

}  // namespace plugin
}  // namespace plat

extern "C" {
void Java_org_appshell_plugin_ShareWrapper_nativeOnShareResult(JNIEnv* env, jobject thiz,
                                                               jstring className, jint code,
                                                               jstring message);
}
