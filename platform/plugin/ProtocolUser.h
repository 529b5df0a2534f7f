// The bridge's user kind: the native half of a social plug-in. Requests go
// to the Java half by operation name; the Java half reports each result
// through the entry point at the bottom, which the Java side runs on the
// main thread (as the engine's Java wrapper hands results over).
#pragma once

#include <optional>
#include <string>

#include "platform/jni/Java.h"
#include "platform/plugin/PluginBridge.h"

namespace plat {
namespace plugin {

class ProtocolUser;

class UserActionListener {
 public:
  virtual ~UserActionListener() = default;
  // Main thread. `message` is absent when the plug-in sent none.
  virtual void onActionResult(ProtocolUser* plugin, int code,
                              const std::optional<std::string>& message) = 0;
};

class ProtocolUser : public PluginProtocol {
 public:
  void setActionListener(UserActionListener* listener) { listener_ = listener; }
  UserActionListener* getActionListener() const { return listener_; }
  // Hands a result to the listener (main thread).
  void onActionResult(int code, const std::optional<std::string>& message);

 private:
  UserActionListener* listener_ = nullptr;
};

}  // namespace plugin
}  // namespace plat

extern "C" {
// `message` may be null: the plug-in sent no message.
void Java_org_appshell_plugin_UserWrapper_nativeOnActionResult(JNIEnv* env, jobject thiz,
                                                               jstring className, jint code,
                                                               jstring message);
}
