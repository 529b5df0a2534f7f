// The app's Java install-referrer notifier as the Java registry plays it. Its
// two static methods receive the install and login notifications; what the
// real class does with them (the network work) lies outside the native
// program. Here each call is written to the system log under the class's
// short name, without the sign-in token, and the registry records the call.
#pragma once

namespace plat {
namespace jni {

constexpr const char* kInstallReferrerNotifierClass =
    "com/zorva/installreferernotifier/InstallReferrerNotifier";
// Store name, an empty text, tracker version.
constexpr const char* kNotifyInstallSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
// Store name, user id, sign-in token, sign-in kind, an empty text, tracker
// version, referral.
constexpr const char* kNotifyLoginSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
    "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Registers "notifyInstall" and "notifyLogin" (again: replaces them).
void registerInstallReferrerNotifier();

}  // namespace jni
}  // namespace plat
