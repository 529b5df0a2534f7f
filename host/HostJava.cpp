#include "host/HostJava.h"

#include <sys/utsname.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "platform/SystemLog.h"
#include "platform/engine/Director.h"
#include "platform/jni/InstallReferrerNotifier.h"
#include "platform/jni/Java.h"

namespace host {
namespace {

using plat::jni::Value;
using Args = std::vector<Value>;

void answer(const char* classPath, const char* method, const char* signature, Value value) {
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      classPath, method, signature, [value](const Args&) { return value; });
}

std::string textArg(const Args& args, size_t i) {
  const auto* text = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  return text ? *text : std::string();
}

// Effects the player would see on a phone go to the log.
void showInLog(const char* classPath, const char* method, const char* signature) {
  std::string name = method;
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      classPath, method, signature, [name](const Args& args) {
        std::string line = name;
        for (size_t i = 0; i < args.size(); ++i)
          if (std::holds_alternative<std::string>(args[i])) line += " | " + textArg(args, i);
        plat::SystemLog::write(plat::LOG_PRIO_INFO, "Java", line.c_str());
        return Value();
      });
}

// The number a text names, read as the formatter's parse would take it
// whatever it is handed: leading blanks, a sign and digits; digits beyond
// 64 bits give the nearest 64-bit number, a text without digits 0.
long long numberOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Unsigned, so the smallest 64-bit number has one too.
unsigned long long magnitudeOf(long long n) {
  return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

// 1234567 -> "1,234,567"; a minus stays in front.
std::string grouped(long long n) {
  const std::string digits = std::to_string(magnitudeOf(n));
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Crore from 1e7, lakh from 1e5, the grouped digits below.
std::string shortForm(long long n) {
  const unsigned long long magnitude = magnitudeOf(n);
  char buffer[64];
  if (magnitude >= 10000000ULL)
    std::snprintf(buffer, sizeof buffer, "%.2f Cr", static_cast<double>(n) / 1e7);
  else if (magnitude >= 100000ULL)
    std::snprintf(buffer, sizeof buffer, "%.2f L", static_cast<double>(n) / 1e5);
  else
    return grouped(n);
  return buffer;
}

std::string randomDeviceId() {
  std::random_device device;
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%08x%08x", device(), device());
  return buffer;
}

}  // namespace

void installJavaSide() {
  const char* helper = "com/zorva/DeviceHelper/Helper";
  const char* text = "()Ljava/lang/String;";
  struct utsname system {};
  ::uname(&system);

  answer(helper, "isNetworkAvailable", "()Z", true);
  answer(helper, "isAppOnForeground", "()Z", true);
  // A fresh id; the core keeps the first one it is given.
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      helper, "getDeviceId", "(Z)Ljava/lang/String;",
      [](const Args&) { return Value(randomDeviceId()); });
  answer(helper, "getAndroidId", text, std::string("headless"));
  answer(helper, "getApplicationName", text, std::string("Tivoka"));
  answer(helper, "getAppVersionName", text, std::string("1.0.0"));
  answer(helper, "getDeviceModel", text, std::string(system.machine));
  answer(helper, "getDeviceOEM", text, std::string(system.sysname));
  answer(helper, "getDeviceOSVersion", text, std::string(system.release));
  answer(helper, "getNetworkType", text, std::string("ethernet"));
  answer(helper, "getCurrencySymbol", text, std::string("$"));
  answer(helper, "getCurrencyCode", text, std::string("USD"));
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      helper, "getNumberInFormat", "(Ljava/lang/String;)Ljava/lang/String;",
      [](const Args& args) { return Value(grouped(numberOf(textArg(args, 0)))); });

  const char* formatter = "org/appshell/cpp/NumberFormatter";
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      formatter, "formatNumber", "(Ljava/lang/String;Z)Ljava/lang/String;",
      [](const Args& args) { return Value(grouped(numberOf(textArg(args, 0)))); });
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      formatter, "getNumInLakhOrCrore", "(Ljava/lang/String;Z)Ljava/lang/String;",
      [](const Args& args) { return Value(shortForm(numberOf(textArg(args, 0)))); });

  answer("org/appshell/cpp/DeviceHelper", "getDeviceScaleFactor", "()F", 1.0);
  answer("org/appshell/cpp/DeviceHelper", "getLayOutSizeType", "()I", 0);

  const char* activity = "org/appshell/cpp/AppActivity";
  const char* oneText = "(Ljava/lang/String;)V";
  showInLog(activity, "showTopAnimatedNotificationWithMessage", oneText);
  showInLog(activity, "generateNotification",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V");
  showInLog(activity, "WriteEmailTo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  // Closing the app ends the engine, as on a phone.
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(activity, "closeApplication", "()V", [](const Args&) {
    plat::SystemLog::write(plat::LOG_PRIO_INFO, "Java", "closeApplication");
    plat::Director::getInstance()->end();
    return Value();
  });
  // No camera or gallery here: the activity answers, and no picture comes.
  answer(activity, "getJavaActivity", "()Lorg/appshell/cpp/AppActivity;", std::string("activity"));
  showInLog(activity, "takePicture", "()V");
  showInLog(activity, "openGallery", "()V");
  showInLog("org/appshell/cpp/SoundUtil", "vibrate", "()V");
  plat::jni::registerInstallReferrerNotifier();
}

}  // namespace host
