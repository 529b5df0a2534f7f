/*
 * Carries a share result from the Java half to the listener: the entry point looks the plug-in up
 * by its Java class name, turns the message into native text, and the plug-in logs the code and
 * passes both on.
 */
#include "platform/plugin/ProtocolShare.h"

namespace plat {
namespace plugin {

void ProtocolShare::onShareResult(int code, const std::string& message) {
  outputLog("ProtocolShare", "share result %d of %s", code, getPluginName().c_str());
  if (listener_) listener_->onShareResult(code, message);
}

}  // namespace plugin
}  // namespace plat

extern "C" void Java_org_appshell_plugin_ShareWrapper_nativeOnShareResult(JNIEnv*, jobject,
                                                                          jstring className,
                                                                          jint code,
                                                                          jstring message) {
  auto share =
      plat::plugin::pluginOfKind<plat::plugin::ProtocolShare>(plat::jni::Env::toStdString(className));
  // Without a matching share plug-in the result is dropped.
  if (share) share->onShareResult(code, plat::jni::Env::toStdString(message));
}
