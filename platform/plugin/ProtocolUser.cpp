/*
 * Carries an action result from the Java half to the listener: the entry point finds the plug-in
 * by its Java class name, and the plug-in logs the code and adds itself to the call.
 */
#include "platform/plugin/ProtocolUser.h"

namespace plat {
namespace plugin {

void ProtocolUser::onActionResult(int code, const std::optional<std::string>& message) {
  // Messages may carry tokens or ids: only the code reaches the log.
  outputLog("ProtocolUser", "action result %d of %s", code, getPluginName().c_str());
  if (listener_) listener_->onActionResult(this, code, message);
}

}  // namespace plugin
}  // namespace plat

extern "C" void Java_org_appshell_plugin_UserWrapper_nativeOnActionResult(JNIEnv*, jobject,
                                                                          jstring className,
                                                                          jint code,
                                                                          jstring message) {
  auto user =
      plat::plugin::pluginOfKind<plat::plugin::ProtocolUser>(plat::jni::Env::toStdString(className));
  if (!user) return;
  std::optional<std::string> text;
  // A null message leaves the optional unset, so the listener can tell it from an empty text.
  if (message) text = message->utf;
  user->onActionResult(code, text);
}
