/*
 * Gives the Java registry two static methods that turn their arguments into one line of the system
 * log. A caller reaches them by class path, name and signature, and the registry runs the matching
 * lambda with the argument list. Both lambdas read arguments by position and answer with an empty
 * Value, as the signatures return void.
 */
#include "platform/jni/InstallReferrerNotifier.h"

#include <string>
#include <vector>

#include "platform/SystemLog.h"
#include "platform/jni/Java.h"

namespace plat {
namespace jni {
namespace {

std::string textAt(const std::vector<Value>& args, size_t i) {
  // A missing argument, or one of another type such as an int, reads as empty text, so a short
  // argument list still gives a log line instead of an exception.
  const auto* text = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  return text ? *text : std::string();
}

}  // namespace

void registerInstallReferrerNotifier() {
  auto* java = JavaRegistry::getInstance();
  java->registerStaticMethod(kInstallReferrerNotifierClass, "notifyInstall", kNotifyInstallSignature,
                             [](const std::vector<Value>& args) {
                               const std::string line = "notifyInstall store " + textAt(args, 0) +
                                                        ", version " + textAt(args, 2);
                               SystemLog::write(LOG_PRIO_INFO, "InstallReferrerNotifier", line.c_str());
                               return Value();
                             });
  // The third argument is the sign-in token: it never reaches the log.
  java->registerStaticMethod(kInstallReferrerNotifierClass, "notifyLogin", kNotifyLoginSignature,
                             [](const std::vector<Value>& args) {
                               const std::string referral = textAt(args, 6);
                               const std::string line =
                                   "notifyLogin store " + textAt(args, 0) + ", user " + textAt(args, 1) +
                                   ", kind " + textAt(args, 3) + ", version " + textAt(args, 5) +
                                   ", referral " + (referral.empty() ? "(none)" : referral);
                               SystemLog::write(LOG_PRIO_INFO, "InstallReferrerNotifier", line.c_str());
                               return Value();
                             });
}

}  // namespace jni
}  // namespace plat
